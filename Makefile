# make run | make test | make bench | make package
BUILD      ?= build
BENCHBUILD ?= build-release
JOBS       ?= $(shell nproc)

.PHONY: deps build run test bench package clean

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/kelvo/bin && ./Kelvo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_TESTS=OFF
	cmake --build $(BENCHBUILD) -j $(JOBS)
	cmake --build $(BENCHBUILD) --target run_bench

# The .deb of the installation (build/package/), from the tree `make build` makes.
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(BENCHBUILD)
