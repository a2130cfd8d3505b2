# make run [ARGS=script.r]   install what is missing, build the interpreter, start the console (or run a script)
# make test                  install, build, run every test (ends with ctest's summary)
# make bench                 build and run the benchmarks against Python 3 and Lua 5.4
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench clean

all: build

deps:
	@sh tools/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Builds only the interpreter, and says nothing when it is up to date.
run: SHELL := /bin/bash
run: deps $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) --target rovaz -j $(JOBS) -- --no-print-directory | grep -v 'Built target'; \
	  exit $${PIPESTATUS[0]}
	@./$(BUILD)/rovaz $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	sh bench/run.sh ./$(BUILD)/rovaz

clean:
	rm -rf $(BUILD)
