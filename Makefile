# make run [ARGS=script.r]   install what is missing, build, start the console (or run a script)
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

run: build
	./$(BUILD)/rovaz $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	sh bench/run.sh ./$(BUILD)/rovaz

clean:
	rm -rf $(BUILD)
