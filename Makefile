# make run | make test | make check | make bench | make package
BUILD      ?= build
BENCHBUILD ?= build-release
CHECKBUILD ?= build-check
JOBS       ?= $(shell nproc)

.PHONY: deps build run test check bench package clean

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

bench: deps
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_TESTS=OFF
	cmake --build $(BENCHBUILD) -j $(JOBS)
	cmake --build $(BENCHBUILD) --target run_bench

# The .deb of the installation (build/package/), from the tree `make build` makes.
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(BENCHBUILD) $(CHECKBUILD)
