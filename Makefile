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

# With a display the game opens its window; without one the program says so and the bot
# plays one whole match headless, printing its line.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		build/$(PRESET)/vantorel $(ARGS); \
	else \
		build/$(PRESET)/vantorel --autoplay --matches 1 $(ARGS); \
	fi

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
