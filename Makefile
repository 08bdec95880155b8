# The one entry point. `make run` and `make test` each do every set-up step themselves.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
export QTWEBENGINE_DISABLE_SANDBOX ?= 1

.PHONY: all setup portal build run test lint unit-cpp unit-portal e2e fuzz bench clean

all: build

setup:
	@bash scripts/setup.sh

# The portal first: the shell's asset table is generated from ui/.
portal: setup
	npm run --silent build -w portal

build: portal
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh

lint: build
	@bash scripts/lint.sh

unit-cpp: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

unit-portal: setup
	npm run --silent test -w portal

e2e: build
	@bash scripts/e2e.sh

fuzz: setup
	@bash scripts/fuzz.sh

test: lint unit-cpp unit-portal e2e fuzz
	@echo "make test: every check passed"

bench: build
	@bash scripts/bench.sh

clean:
	rm -rf $(BUILD) build-fuzz ui
