# Thin front door over the CMake presets.
PRESET ?= default
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: deps configure build test headers clang asan bench run install format format-check layers clean crash-test fuzz soak determinism arm64

deps:
	@tools/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# The suite; with Debian's ARM64 cross toolchain and qemu-user present it first cross-builds the
# ARM64 program, which the cross_replay test plays against this build's (skipped otherwise).
test: build
	@if command -v aarch64-linux-gnu-g++ >/dev/null 2>&1 && command -v qemu-aarch64 >/dev/null 2>&1; then \
		$(MAKE) --no-print-directory arm64 ARM64_TARGETS=vantorel; \
	else \
		echo "make test: no g++-aarch64-linux-gnu or qemu-aarch64: cross_replay will be skipped"; \
	fi
	@ctest --preset $(PRESET) -j $(JOBS)

# The headless program and libvantorel.so for 64-bit ARM Linux (build/arm64), with the
# distribution's cross compiler and :arm64 libraries: nothing of the desktop, the tests or the
# benchmarks, which is also the configure a phone's build starts from (docs/android.md).
# make test builds only the program, which is all its cross_replay test runs. The optimisation
# is the desktop's (-O2), without debug information, which only slows the build.
ARM64_BUILD ?= build/arm64
ARM64_TARGETS ?= vantorel vantorel_shared
arm64: deps
	@cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
		-DVANTOREL_DESKTOP=OFF -DVANTOREL_TESTS=OFF -DVANTOREL_BENCH=OFF -DVANTOREL_JNI=ON >/dev/null
	@cmake --build $(ARM64_BUILD) -j $(JOBS) --target $(ARM64_TARGETS)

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
