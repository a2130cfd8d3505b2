# make run [ARGS=script.r]   install what is missing, build the interpreter, start the console (or run a script)
# make test                  install, build, run every test (ends with ctest's summary)
# make bench                 build and run the benchmarks against Python 3 and Lua 5.4
# make fuzz [FUZZ_SECONDS=n]  build the fuzz targets (clang, sanitizers) and run each for n seconds
# make test-asan             the whole suite built with AddressSanitizer and UBSan (clang; slow)
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps build run test bench clean fuzz test-asan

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

fuzz: deps
	sh tests/fuzz/run.sh fuzz $(BUILD)/fuzz $(FUZZ_SECONDS)

$(BUILD)-asan/CMakeCache.txt:
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DROVAZ_SANITIZE=address

test-asan: deps $(BUILD)-asan/CMakeCache.txt
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0:replace_intrin=0 ctest --output-on-failure -j $(JOBS)

bench: build
	sh bench/run.sh ./$(BUILD)/rovaz

clean:
	rm -rf $(BUILD) $(BUILD)-asan
