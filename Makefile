# Wraps CMake: `make play` builds and starts the game, `make test` builds and runs every test.
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build play test bench install clean format sanitize

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/numcross $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/numcross_bench
	bench/idle-cpu.sh ./$(BUILD)/numcross
	bench/wakeups.sh ./$(BUILD)/numcross
	bench/terminal_figures.py ./$(BUILD)/numcross
	bench/answer-latency.py ./$(BUILD)/numcross 4 --mute
	bench/answer-latency.py ./$(BUILD)/numcross 4 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DNUMCROSS_SANITIZE=ON -DNUMCROSS_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"

# DESTDIR stages the installation in a folder of its own, as packaging does.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --strip

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) build-sanitize
