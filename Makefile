# Thin front door over the CMake presets.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: deps configure build test headers clang asan bench run format clean

deps:
	@tools/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# Every header compiled on its own.
headers: configure
	@cmake --build --preset $(PRESET) --target headers -j $(JOBS)

# The same build and suite with clang.
clang:
	@$(MAKE) --no-print-directory test PRESET=clang

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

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
