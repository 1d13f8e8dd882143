# The two commands of the README: `make run` builds and starts the program, `make test` builds and
# runs every test. Both install the Debian packages the project needs when they are missing.
BUILD ?= build
JOBS ?= $(shell nproc)
HOME_DIR ?= $(CURDIR)/home
PACKAGE_BUILD ?= build-package

.PHONY: deps configure build run test bench package clean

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

# The Debian package of the program, made with CPack in its own release build without tests and
# benchmarks: build-package/merido_<version>-1_<arch>.deb.
package: deps
	@test -f $(PACKAGE_BUILD)/build.ninja || cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DMERIDO_TESTS=OFF -DMERIDO_BENCH=OFF -DMERIDO_WERROR=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target package

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)
