# The two commands that matter: `make run` and `make test`.
.PHONY: all bootstrap build-dev build-release run test bench clean

ARGS ?=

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

bench: build-release
	@scripts/run-benchmarks build/release

clean:
	rm -rf build
