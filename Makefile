# The two commands of the README: `make run` and `make test`. The rest serve the developers.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps configure build run test bench content screenshots check clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The game alone, without the test programs.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tessmere
	@$(BUILD)/tessmere

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Benchmarks: Release build of bench/, every bench_* program run in turn.
bench:
	@scripts/install-deps libtcod-dev libvorbis-dev
	@cmake -S . -B build-bench $(CMAKE_FLAGS) -DTESSMERE_TESTS=OFF -DTESSMERE_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# Regenerates every file in content/ from code.
content:
	@scripts/install-deps libvorbis-dev
	@cmake -S . -B build-tools $(CMAKE_FLAGS) -DTESSMERE_TESTS=OFF -DTESSMERE_TOOLS=ON >/dev/null
	@cmake --build build-tools -j $(JOBS) --target make_content
	@./build-tools/tools/make_content content

# Renders frames of the real screens into screenshots/.
screenshots: deps
	@cmake -S . -B build-tools $(CMAKE_FLAGS) -DTESSMERE_TESTS=OFF -DTESSMERE_TOOLS=ON >/dev/null
	@cmake --build build-tools -j $(JOBS) --target screenshots
	@SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./build-tools/tools/screenshots screenshots

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
# The leak checker of g++ 12 guesses the size of a library's thread-local block from the bytes
# before it; a block that happens to sit 16 bytes into a page gets a garbage size, and the
# checker itself crashes at exit. Without its __tls_get_addr hook those blocks are still found
# as heap memory. An allocation too large to make returns null, as it does outside the sanitizer:
# SDL's converter asks calloc for a negative size for samples at rates it cannot resample from,
# and the tests load such samples to see what the mixer makes of them.
check: deps
	@cmake -S . -B build-check -DCMAKE_BUILD_TYPE=Debug -DTESSMERE_SANITIZE=ON >/dev/null
	@cmake --build build-check -j $(JOBS)
	@cd build-check && ASAN_OPTIONS=intercept_tls_get_addr=0:allocator_may_return_null=1 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-bench build-tools build-check
