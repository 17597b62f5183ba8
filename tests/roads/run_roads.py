#!/usr/bin/env python3
"""Runs the roads: each starts the stand-in service and the real program in a private desk and
walks one road as a reader does. A failing road prints what it did, what it saw, and keeps its
screenshots and the program's output in its folder under --out.

  run_roads.py --app build/app/tovrel --service build/service/tovrel-library-service --out DIR
               [--only NAME,...] [--list] [--tree NAME]
"""

import argparse
import os
import shutil
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import roads  # noqa: E402


class RoadContext:
    """What one road holds: its folder, the service, the program, the reader, and its diary."""

    def __init__(self, args, desktop, name, folder):
        self.args = args
        self.desktop = desktop
        self.name = name
        self.folder = folder
        self.diary = []
        self.services = []
        self.apps = []
        self.finished = []
        self.reader = None
        self.started = time.monotonic()

    def log(self, line):
        stamp = time.monotonic() - self.started
        self.diary.append(f"{stamp:7.2f}  {line}")

    def service(self, options=(), port=0):
        service = harness.Service(self.args.service, self.folder, options).start(port)
        self.services.append(service)
        self.log(f"the service listens on port {service.port} ({' '.join(options) or 'no faults'})")
        return service

    def program(self, service, args=(), language=None, theme=None):
        app = harness.App(self.args.app, self.desktop, self.folder, service)
        if self.apps:
            raise harness.RoadFailure("a road starts one program; a second launch goes through launch_again")
        app.start(args)
        self.apps.append(app)
        self.reader = harness.Reader(self.desktop, app, service, self.folder, self.log)
        self.reader.wait_started()
        return self.reader

    def restart(self, service):
        """The program closed and started again on the same data folder."""
        old = self.apps.pop()
        old.stop()
        self.finished.append(old)
        app = harness.App(self.args.app, self.desktop, self.folder, service)
        app.start()
        self.apps.append(app)
        self.reader = harness.Reader(self.desktop, app, service, self.folder, self.log)
        self.reader.wait_started()
        return self.reader

    def close(self):
        for app in self.apps:
            app.stop()
        for service in self.services:
            service.stop()

    def warnings(self):
        found = []
        for app in self.apps + self.finished:
            found += app.qml_warnings()
        return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--service", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--only", default="")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--waiting", action="store_true", help="run the roads that wait to be mended instead")
    parser.add_argument("--verbose", action="store_true", help="print what each road did, passed or not")
    args = parser.parse_args()

    if args.waiting:
        roads.ROADS = roads.WAITING
    chosen = [name for name, _ in roads.ROADS]
    if args.list:
        for name, road in roads.ROADS:
            print(f"{name:28} {road.__doc__.strip().splitlines()[0]}")
        return 0
    if args.only:
        wanted = args.only.split(",")
        unknown = [w for w in wanted if w not in chosen]
        if unknown:
            print(f"unknown roads: {', '.join(unknown)}", file=sys.stderr)
            return 2
        chosen = wanted

    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    desk = tempfile.mkdtemp(prefix="tovrel-roads-")
    desktop = harness.Desktop(desk)
    failed = []
    try:
        desktop.start()
        for name, road in roads.ROADS:
            if name not in chosen:
                continue
            folder = os.path.join(args.out, name)
            os.makedirs(folder)
            context = RoadContext(args, desktop, name, folder)
            began = time.monotonic()
            error = None
            try:
                road(context)
                warnings = context.warnings()
                if warnings:
                    raise harness.RoadFailure("the program printed QML warnings:\n    " + "\n    ".join(warnings))
            except Exception as failure:  # a road that breaks in any way fails
                error = failure
                if context.reader is not None:
                    try:
                        shot = context.reader.screenshot("failure")
                        context.log(f"screenshot kept: {shot}")
                    except Exception:
                        pass
                    try:
                        context.log("the window showed:\n              " + "\n              ".join(context.reader.tree()))
                        context.log("the focus was on " + context.reader.describe(context.reader.focused()))
                    except Exception:
                        pass
            finally:
                context.close()
            took = time.monotonic() - began
            if error is None:
                print(f"PASS  {name}  ({took:.1f} s)", flush=True)
                if args.verbose:
                    for line in context.diary:
                        print("   " + line)
                shutil.rmtree(folder, ignore_errors=True)
            else:
                failed.append(name)
                print(f"FAIL  {name}  ({took:.1f} s): {error}", flush=True)
                if not isinstance(error, harness.RoadFailure):
                    traceback.print_exception(error)
                print("  what the road did and saw:")
                for line in context.diary:
                    print("   " + line)
                print(f"  the road's folder (screenshots, program output, request log): {folder}", flush=True)
    finally:
        desktop.stop()
        shutil.rmtree(desk, ignore_errors=True)
    if failed:
        print(f"{len(failed)} road(s) failed: {', '.join(failed)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
