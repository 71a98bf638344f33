# Thin front door over the CMake presets.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: deps configure build test asan bench run format clean crash-test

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

# The settings store killed at random moments mid-save, 10,000 times (make test kills it 200).
KILLS ?= 10000
crash-test: build
	@VANTOREL_KILL_ROUNDS=$(KILLS) build/$(PRESET)/vantorel_tests \
		--gtest_filter='SettingsStoreTest.SurvivesKillDuringWrites:SettingsStoreTest.AKillRightAfterEverySaveCallLeavesOldOrNew'

bench: build
	@build/$(PRESET)/vantorel_bench

# With a display the game opens its window; without one it says so and plays a short
# headless demo instead.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		build/$(PRESET)/vantorel $(ARGS); \
	else \
		echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running a 10-second headless demo."; \
		build/$(PRESET)/vantorel --headless --frames 600 $(ARGS); \
	fi

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
