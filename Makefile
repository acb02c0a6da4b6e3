# The two set-up commands of the README. Both install what is missing first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30

.PHONY: run test setup build build-test build-fuzz fuzz clean

run: setup build
	./build/orvelline

test: setup build-test build-fuzz
	ctest --test-dir build-test --output-on-failure -j$(JOBS) --timeout 600
	scripts/run-fuzz $(FUZZ_SECONDS)

setup:
	scripts/setup

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j$(JOBS)

build-test:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DORV_TESTS=ON -DORV_SANITIZE=ON -DORV_WERROR=ON
	cmake --build build-test -j$(JOBS)

build-fuzz:
	CC=clang-16 CXX=clang++-16 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_FUZZ=ON -DORV_SHELL=OFF
	cmake --build build-fuzz -j$(JOBS)

# Runs every fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600).
fuzz: setup build-fuzz
	scripts/run-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-test build-fuzz
