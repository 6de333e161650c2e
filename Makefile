# make run | make test | make check | make fuzz | make bench | make package | make windows | make windows-test
BUILD      ?= build
BENCHBUILD ?= build-release
CHECKBUILD ?= build-check
FUZZBUILD  ?= build-fuzz
TSANBUILD  ?= build-tsan
# Seconds each fuzz target runs; FUZZ_JOBS targets run at once.
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 1
JOBS       ?= $(shell nproc)

WINBUILD   ?= build-windows

.PHONY: deps build run test check tsan fuzz bench package windows windows-test clean

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/kelvo/bin && ./Kelvo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite again, built with AddressSanitizer, UndefinedBehaviorSanitizer
# and leak detection (the sanitizer options live with the tests).
check: deps
	cmake -S . -B $(CHECKBUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	      -DKELVO_SANITIZE=ON -DKELVO_BUILD_BENCH=OFF
	cmake --build $(CHECKBUILD) -j $(JOBS)
	bash scripts/run-check $(CHECKBUILD) $(JOBS)

# The updater's threads and the tree's lister under ThreadSanitizer: a small
# build of its own with only what those threads run.
tsan: deps
	cmake -S . -B $(TSANBUILD) -DCMAKE_BUILD_TYPE=Debug -DKELVO_TSAN=ON
	cmake --build $(TSANBUILD) -j $(JOBS)
	cd $(TSANBUILD) && ctest --output-on-failure

# libFuzzer targets for the readers, built with clang and the sanitizers;
# each runs FUZZ_SECONDS from its seed corpus under tests/fuzz/corpus/.
fuzz: deps
	cmake -S . -B $(FUZZBUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	      -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	      -DKELVO_FUZZ=ON -DKELVO_BUILD_TESTS=OFF -DKELVO_BUILD_BENCH=OFF
	cmake --build $(FUZZBUILD) -j $(JOBS)
	bash scripts/run-fuzz $(FUZZBUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

bench:
	@bash scripts/install-deps bench
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_TESTS=OFF
	cmake --build $(BENCHBUILD) -j $(JOBS)
	cmake --build $(BENCHBUILD) --target run_bench

# The .deb of the installation (build/package/), from the tree `make build` makes.
package: build
	cmake --build $(BUILD) --target package

# The Windows installer $(WINBUILD)/kelvo-<version>-setup.exe, cross-built with
# mingw-w64 against a Qt built once into ~/.cache/kelvo-windows (the native
# build makes the forms, the manual and the pictures).
windows: build
	bash scripts/windows/build $(BUILD) $(WINBUILD)

# The test areas that run under Wine, then the installer under Wine: installed
# silently, Kelvo, KelvoPrt and update from the installed tree, uninstalled.
windows-test: windows
	bash scripts/windows/test $(WINBUILD)

clean:
	rm -rf $(BUILD) $(BENCHBUILD) $(CHECKBUILD) $(FUZZBUILD) $(TSANBUILD) $(WINBUILD)
