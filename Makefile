# SPDX-License-Identifier: MIT
# Wraps CMake: `make play` builds and starts the game, `make test` builds and runs every test.
# Both install the Debian packages they miss first, where no password is asked (NO_DEPS=1: never).
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# Most end-to-end tests wait on the game's own clock (a whole game is 78 tunes long), so ctest runs
# at least four at a time even on two cores; TEST_EXCLUDE is a regular expression of tests to leave.
TEST_JOBS ?= $(shell n=$(JOBS); [ "$$n" -ge 4 ] && echo "$$n" || echo 4)
TEST_EXCLUDE ?=
# The web page is built for the tests too wherever emscripten is there: the site in build-web/,
# CMake's own tree for it elsewhere, so that the site holds nothing else to host.
WEB_BUILD ?= build-web
WEB_TREE ?= build/web-tree
WEB_PORT ?= 8040
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
DEPS = deps/deps.sh
BROWSER_TESTS = tests/web

.PHONY: all build configure play test deps deps-test bench install clean format sanitize web web-serve deb

all: build

# CMake configures again whenever the last configuration failed, the flags are others, or a package
# that was missing then is there now (sound and the window come with their packages). The stamp is
# written only once a configuration has succeeded.
CONFIGURED = $(BUILD)/numcross-configured
configure:
	@state='$(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)'" missing: $$($(DEPS) missing game test)"; \
	if [ "$$(cat '$(CONFIGURED)' 2>/dev/null)" != "$$state" ]; then \
	    rm -f '$(CONFIGURED)'; \
	    echo "cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)"; \
	    cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) && \
	    printf '%s\n' "$$state" > '$(CONFIGURED)'; \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	$(DEPS) install game

deps-test:
	$(DEPS) install game test

play:
	@$(DEPS) auto game
	@$(MAKE) --no-print-directory build
	$(abspath $(BUILD))/numcross $(ARGS)

# The browser's test packages come from the lock file, never with a browser of their own.
test:
	@$(DEPS) auto game test
	@if [ ! -f $(BROWSER_TESTS)/node_modules/.package-lock.json ] || \
	    [ $(BROWSER_TESTS)/package-lock.json -nt $(BROWSER_TESTS)/node_modules/.package-lock.json ]; then \
	    if command -v npm >/dev/null; then \
	        echo "PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix $(BROWSER_TESTS) --no-audit --no-fund"; \
	        PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix $(BROWSER_TESTS) --no-audit --no-fund || \
	            echo "make test: npm ci failed: the browser's test will be skipped" >&2; \
	    else echo "make test: no npm, so the browser's test will be skipped: apt-get install npm" >&2; fi; \
	fi
	@$(MAKE) --no-print-directory build
	@if command -v emcc >/dev/null; then $(MAKE) --no-print-directory web; fi
	@if grep -q '^NUMCROSS_UNIT_TESTS:INTERNAL=OFF$$' $(BUILD)/CMakeCache.txt; then \
	    echo "make test: the unit tests need GoogleTest, which is not installed: apt-get install libgtest-dev" >&2; \
	    exit 1; \
	fi
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) $(if $(TEST_EXCLUDE),-E '$(TEST_EXCLUDE)')

# The benchmarks keep no puzzle under the real home.
bench: export XDG_STATE_HOME = $(abspath $(BUILD))/bench-state
bench: build
	bench/setup.sh
	./$(BUILD)/numcross_bench
	bench/idle-cpu.sh ./$(BUILD)/numcross
	bench/wakeups.sh ./$(BUILD)/numcross
	if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then \
	    bench/window_figures.py ./$(BUILD)/numcross; fi
	bench/terminal_figures.py ./$(BUILD)/numcross
	bench/print_many.sh ./$(BUILD)/numcross
	node bench/page_figures.mjs $(WEB_BUILD)
	bench/resume_time.py ./$(BUILD)/numcross
	bench/terminal-sizes.py ./$(BUILD)/numcross
	bench/answer-latency.py ./$(BUILD)/numcross 4 --mute
	bench/answer-latency.py ./$(BUILD)/numcross 4 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DNUMCROSS_SANITIZE=ON -DNUMCROSS_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"

# DESTDIR stages the installation in a folder of its own, as packaging does.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The Debian package (debian/): the source package and the binary ones, built from the tracked
# files as git archive packs them (with the edits not yet committed; a file git does not track is
# left out) in a copy under $(BUILD)/, so that neither the checkout nor its parent folder is
# written to. The package files land in build-deb/, and the copy goes once they are built.
DEB_TREE = $(BUILD)/deb-tree
deb:
	@command -v git >/dev/null && git rev-parse --git-dir >/dev/null 2>&1 || \
	    { echo "make deb: the source package is made from git's files: this is not a git checkout" >&2; exit 1; }
	@v=$$(dpkg-parsechangelog -S Version) && tree='$(DEB_TREE)'/numcross-$$v && \
	rm -rf '$(DEB_TREE)' && mkdir -p "$$tree" build-deb && \
	commit=$$(git stash create) && git archive "$${commit:-HEAD}" | tar -x -C "$$tree" && \
	echo "cd $$tree && dpkg-buildpackage -us -uc" && \
	(cd "$$tree" && dpkg-buildpackage -us -uc) && \
	rm -f build-deb/numcross_* build-deb/numcross-dbgsym_* && \
	mv -f '$(DEB_TREE)'/numcross_$${v}* '$(DEB_TREE)'/numcross-dbgsym_$${v}_* build-deb/ && \
	rm -rf '$(DEB_TREE)' && ls build-deb/*$${v}*

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) build-sanitize $(WEB_BUILD) $(WEB_TREE) build-deb

# The game in a web page, with Debian's emscripten. Its optimizer needs Debian's acorn, which a
# node of its own does not look for.
WEB_CONFIGURED = $(WEB_TREE)/numcross-configured
web:
	@if [ ! -f '$(WEB_CONFIGURED)' ]; then \
	    echo "emcmake cmake -S . -B $(WEB_TREE) -DNUMCROSS_WEB=ON -DCMAKE_BUILD_TYPE=Release -DNUMCROSS_SITE=$(abspath $(WEB_BUILD))"; \
	    $(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_TREE) -DNUMCROSS_WEB=ON -DCMAKE_BUILD_TYPE=Release \
	        -DNUMCROSS_SITE=$(abspath $(WEB_BUILD)) && touch '$(WEB_CONFIGURED)'; \
	fi
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_TREE) -j $(JOBS)

web-serve: web
	node src/web/serve.mjs $(WEB_BUILD) $(WEB_PORT)
