# cmake -DFOLDER=content -DARCHIVE=content.zip -P ContentArchive.cmake
# Packs the content folder into one zip archive whose member names are the folder's relative
# paths ("ui/MainLayer.csb"), as a phone's app package holds them. Members are sorted and carry a
# fixed time, so the same content gives the same bytes.
get_filename_component(FOLDER ${FOLDER} ABSOLUTE)
get_filename_component(ARCHIVE ${ARCHIVE} ABSOLUTE)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT files)
set(list_file ${ARCHIVE}.list)
string(REPLACE ";" "\n" lines "${files}")
file(WRITE ${list_file} "${lines}\n")
file(REMOVE ${ARCHIVE}.partial)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ARCHIVE}.partial --format=zip "--mtime=2000-01-01 00:00:00 UTC"
          --files-from=${list_file}
  WORKING_DIRECTORY ${FOLDER}
  RESULT_VARIABLE result)
file(REMOVE ${list_file})
if(NOT result EQUAL 0)
  file(REMOVE ${ARCHIVE}.partial)
  message(FATAL_ERROR "could not pack ${FOLDER} into ${ARCHIVE}")
endif()
file(RENAME ${ARCHIVE}.partial ${ARCHIVE})
