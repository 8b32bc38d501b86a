# Wraps CMake: `make play` builds and starts the game, `make test` builds and runs every test.
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# The web page is built for the tests too wherever emscripten is there.
WEB_BUILD ?= build-web
WEB_PORT ?= 8040
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
WEB_FOR_TESTS := $(if $(shell command -v emcc 2>/dev/null),web)

.PHONY: all build play test bench install clean format sanitize web web-serve

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/numcross $(ARGS)

test: build $(WEB_FOR_TESTS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	bench/setup.sh
	./$(BUILD)/numcross_bench
	bench/idle-cpu.sh ./$(BUILD)/numcross
	bench/wakeups.sh ./$(BUILD)/numcross
	if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then \
	    bench/window_figures.py ./$(BUILD)/numcross; fi
	bench/terminal_figures.py ./$(BUILD)/numcross
	bench/print_many.sh ./$(BUILD)/numcross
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
	rm -rf $(BUILD) build-sanitize build-web

# The game in a web page, with Debian's emscripten: build-web/ holds the whole site. Its optimizer
# needs Debian's acorn, which a node of its own does not look for.

$(WEB_BUILD)/.cmake/CMakeCache.txt:
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD)/.cmake -DNUMCROSS_WEB=ON -DCMAKE_BUILD_TYPE=Release \
		-DNUMCROSS_SITE=$(abspath $(WEB_BUILD))

web: $(WEB_BUILD)/.cmake/CMakeCache.txt
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD)/.cmake -j $(JOBS)

web-serve: web
	node src/web/serve.mjs $(WEB_BUILD) $(WEB_PORT)
