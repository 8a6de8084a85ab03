"""quorrel-fleet under faults: a worker killed in the middle of a task, a
cluster of its own started apart, and the command interrupted."""

import json
import os
import signal
import subprocess
import sys
import time
import uuid

import psutil
import pytest

from conftest import (fleet_env, make_repository, read_markers, run_fleet, source_files,
                      start_fleet, write_list)
from test_counts import expected_document


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"no {what} within {timeout} s")


def finish(process, timeout):
    """The output of a started command, which is killed if it runs over."""
    try:
        return process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise


def alive(pid):
    try:
        return psutil.Process(pid).status() != psutil.STATUS_ZOMBIE
    except psutil.NoSuchProcess:
        return False


@pytest.fixture(scope="module")
def small_fleet(tmp_path_factory):
    root = tmp_path_factory.mktemp("small")
    for i, name in enumerate(("north", "south", "east")):
        make_repository(root / name, source_files(20 + i, 2), source_files(30 + i, 3))
    entries = [("north", "HEAD"), ("south", "v1"), ("east", "HEAD"), ("north", "v1"),
               ("south", "HEAD"), ("east", "v1")]
    listing = write_list(root / "list", "".join(f"{p} {r}\n" for p, r in entries))
    return listing, [(root / p, r) for p, r in entries]


def test_a_worker_killed_mid_task_changes_nothing(quorrel, fake_quorrel, small_fleet):
    listing, repositories = small_fleet
    script, markers = fake_quorrel(delay=1.5)
    fleet = start_fleet(listing, "--workers", 2, "--quorrel", script)
    try:
        first = wait_for(lambda: read_markers(markers), 60, "task started")[0]
        # The fake quorrel's parent is the worker process running the task.
        worker = psutil.Process(first["ppid"])
        assert fleet.pid in [parent.pid for parent in worker.parents()]
        os.kill(worker.pid, signal.SIGKILL)
        out, err = finish(fleet, 180)
    finally:
        if fleet.poll() is None:
            fleet.kill()
            fleet.communicate()
    assert fleet.returncode == 0, err
    assert json.loads(out) == expected_document(quorrel, repositories)
    # The killed task ran again, and its quorrel died with its worker.
    notes = read_markers(markers)
    assert len(notes) > len(repositories)
    assert sum(note["argv"][-1] == first["argv"][-1] and note["argv"][1] == first["argv"][1]
               for note in notes) >= 2
    assert not alive(first["pid"])


@pytest.fixture
def cluster(tmp_path):
    """A Dask scheduler and two workers on 127.0.0.1, started as a user would
    (the dask CLI of Debian's python3-distributed) in a directory where this
    package cannot be imported; stopped at the end whatever happens. They
    also stop by themselves when idle or orphaned."""
    scheduler_file = tmp_path / "scheduler.json"
    place = tmp_path / "cluster"
    place.mkdir()
    env = {k: v for k, v in fleet_env().items() if k != "PYTHONPATH"}
    env["DASK_DISTRIBUTED__SCHEDULER__IDLE_TIMEOUT"] = "300s"
    processes = [subprocess.Popen(
        [sys.executable, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
         "--port", "0", "--no-dashboard", "--scheduler-file", str(scheduler_file)],
        cwd=place, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    try:
        wait_for(scheduler_file.exists, 60, "scheduler file")
        address = wait_for(lambda: json.loads(scheduler_file.read_text() or "{}").get("address"),
                           30, "scheduler address")
        for name in ("w1", "w2"):
            processes.append(subprocess.Popen(
                [sys.executable, "-m", "distributed.cli.dask_worker", address, "--host",
                 "127.0.0.1", "--nthreads", "1", "--no-dashboard", "--name", name,
                 "--death-timeout", "30"],
                cwd=place, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        from distributed import Client
        with Client(address, timeout=30, set_as_default=False) as client:
            client.wait_for_workers(2, timeout=60)
        yield address, processes
    finally:
        for process in reversed(processes):
            process.terminate()
        for process in reversed(processes):
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def test_a_cluster_of_its_own_counts_the_same(quorrel, small_fleet, cluster):
    listing, repositories = small_fleet
    address, processes = cluster
    completed = run_fleet(listing, "--scheduler", address, "--quorrel", quorrel)
    assert completed.returncode == 0, completed.stderr
    assert json.loads(completed.stdout) == expected_document(quorrel, repositories)
    # The workers ran the tasks without this package (the tasks carry its
    # code), and the command left the cluster as it found it: the same two
    # workers, no task of its own held.
    def importable(name):
        import importlib.util
        return importlib.util.find_spec(name) is not None

    from distributed import Client
    with Client(address, timeout=30, set_as_default=False) as client:
        assert list(client.run(importable, "quorrel_fleet").values()) == [False, False]
        assert sorted(w["name"] for w in client.scheduler_info()["workers"].values()) == [
            "w1", "w2"]
        assert client.run_on_scheduler(lambda dask_scheduler: len(dask_scheduler.tasks)) == 0
    assert all(process.poll() is None for process in processes)


@pytest.mark.parametrize("signum", [signal.SIGINT, signal.SIGTERM], ids=["SIGINT", "SIGTERM"])
def test_an_interrupted_run_leaves_no_process_behind(fake_quorrel, small_fleet, signum):
    listing, _ = small_fleet
    script, markers = fake_quorrel(delay=60)
    # Every process the command starts inherits this mark, orphans included.
    mark = uuid.uuid4().hex
    fleet = start_fleet(listing, "--workers", 2, "--quorrel", script,
                        env=fleet_env(FLEET_TEST_MARK=mark))
    try:
        notes = wait_for(lambda: len(read_markers(markers)) >= 2 and read_markers(markers),
                         60, "two tasks started")
        fleet.send_signal(signum)
        out, err = finish(fleet, 60)
    finally:
        if fleet.poll() is None:
            fleet.kill()
            fleet.communicate()
    assert fleet.returncode == 130, err
    assert out == ""
    assert err.strip().splitlines()[-1] == "quorrel-fleet: interrupted"

    def marked():
        found = []
        for process in psutil.process_iter():
            try:
                if process.environ().get("FLEET_TEST_MARK") == mark:
                    found.append(process)
            except psutil.Error:
                pass
        return found

    wait_for(lambda: not marked(), 15, "end of every process the command started")
    assert not any(alive(note["pid"]) or alive(note["ppid"]) for note in notes)
