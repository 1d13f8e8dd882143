# The two commands of the README: `make run` builds and starts the program, `make test` builds and
# runs every test. Both install the Debian packages the project needs when they are missing.
BUILD ?= build
JOBS ?= $(shell nproc)
HOME_DIR ?= $(CURDIR)/home

.PHONY: deps configure build run test bench clean

deps:
	@bash scripts/deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/merido --home "$(HOME_DIR)"

test: configure
	cmake --build $(BUILD) -j $(JOBS) --target merido merido_tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
