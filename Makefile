# The two commands that matter: `make run` and `make test`.
.PHONY: all bootstrap build-dev build-release build-fuzz run test bench fuzz clean

ARGS ?=
# `make fuzz`: seconds each fuzz harness runs, how many run at once, and which (default all).
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
FUZZERS ?=

all: build-release

bootstrap:
	@scripts/bootstrap

build-dev: bootstrap
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev

build-release: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release

run: build-release
	@scripts/run-game build/release $(ARGS)

test: build-dev
	@ctest --preset dev

# The fuzz harnesses with libFuzzer, in their own build folder (everything instrumented).
build-fuzz: bootstrap
	@cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBOLT_FUZZ=ON \
	  "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" "-DCMAKE_C_FLAGS_DEBUG=-g -O1" \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 >/dev/null
	@cmake --build build/fuzz --target fuzzers

fuzz: build-fuzz
	@fuzz/run-fuzzers build/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZERS)

bench: build-release
	@scripts/run-benchmarks build/release

clean:
	rm -rf build
