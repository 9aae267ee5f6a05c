"""pip's build of the hxqgs package (see pyproject.toml): CMake configures and builds the project
without its tests and benchmarks, installs it into a staging folder laid out as the package, and
the compiled module goes into the wheel with the project's shared libraries in hxqgs/lib, where
the module's RUNPATH finds them.

CMAKE_ARGS adds options to the configuration (CMAKE_ARGS="-DCMAKE_CXX_COMPILER=clang++");
CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs (by default, one per core).
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(\w+ VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        temp = Path(self.build_temp).resolve()
        build, stage = temp / "cmake", temp / "stage"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
            f"-DPython3_EXECUTABLE={sys.executable}", "-DHX_BUILD_TESTS=OFF",
            "-DHX_BUILD_BENCHMARKS=OFF", "-DHX_WITH_MPI=OFF",
            # The package at the staging folder's top, the libraries in its lib/.
            "-DHX_PYTHON_INSTALL_DIR=.", "-DCMAKE_INSTALL_LIBDIR=hxqgs/lib",
            *shlex.split(os.environ.get("CMAKE_ARGS", "")),
        ]
        jobs = [] if os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") else \
            ["--parallel", str(os.cpu_count() or 1)]
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), *jobs], check=True)
        shutil.rmtree(stage, ignore_errors=True)
        subprocess.run(["cmake", "--install", str(build), "--prefix", str(stage)], check=True,
                       stdout=subprocess.DEVNULL)
        module = Path(self.get_ext_fullpath(ext.name))
        libraries = module.parent / "lib"
        libraries.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(next((stage / "hxqgs").glob("_hxqgs*.so")), module)
        # The files the dynamic linker asks for by soname, libX.so.N; a wheel keeps no links.
        for library in (stage / "hxqgs" / "lib").iterdir():
            if re.fullmatch(r"lib\w+\.so\.\d+", library.name):
                shutil.copyfile(library, libraries / library.name)


setup(
    version=project_version(),
    ext_modules=[Extension("hxqgs._hxqgs", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Out of the way of CMake's build/ folder.
    options={"build": {"build_base": "build-pip"}, "egg_info": {"egg_base": "build-pip"}},
)
