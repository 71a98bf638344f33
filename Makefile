# Thin front door over the CMake presets.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: deps configure build test asan bench run format clean

deps:
	@tools/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: build
	@build/$(PRESET)/vantorel_bench

run:
	@echo "The game is not built yet: only the engine core exists so far." >&2
	@exit 1

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
