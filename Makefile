# Thin front door over the CMake presets.
PRESET ?= default
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: deps configure build test headers clang asan bench run install format format-check layers clean crash-test fuzz soak determinism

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

# The settings store killed at random moments mid-save, 10,000 times (make test kills it 200).
KILLS ?= 10000
crash-test: build
	@VANTOREL_KILL_ROUNDS=$(KILLS) build/$(PRESET)/vantorel_tests \
		--gtest_filter='SettingsStoreTest.SurvivesKillDuringWrites:SettingsStoreTest.AKillRightAfterEverySaveCallLeavesOldOrNew'

# Each libFuzzer target (clang, ASan and UBSan) for FUZZ_SECONDS; make test replays the corpora.
FUZZ_SECONDS ?= 60
FUZZ_READERS ?= tables tmx layout plist animation settings png replay
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_READERS))
	@tools/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_READERS)

# Long runs: 1,000 matches in this build and 100 under ASan; the same recorded matches replayed
# by the release, ASan and (when make clang or make fuzz has built one) clang builds.
soak: build
	@tools/soak.sh build/$(PRESET) 1000
	@$(MAKE) --no-print-directory build PRESET=asan
	@tools/soak.sh build/asan 100 -

determinism: build
	@$(MAKE) --no-print-directory build PRESET=asan
	@tools/determinism-check.sh 20 build/default build/asan \
		$(dir $(wildcard build/clang/vantorel build/fuzz/vantorel))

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

# The game, its content, desktop entry, icons, metainfo and man page under PREFIX, stripped.
# Only what building and running the game needs is installed first, and only the program and
# its content are built (in build/package: no tests, benchmarks or phone library).
install:
	@tools/install-deps.sh --runtime
	@cmake --preset package >/dev/null
	@cmake --build --preset package -j $(JOBS)
	@cmake --install build/package --prefix $(PREFIX) --strip

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming each file, when a tracked source is not formatted as .clang-format says.
format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# Fails, naming the file and line, on an include that tools/layers.txt does not allow.
layers:
	@python3 tools/check-layers.py

clean:
	@rm -rf build
