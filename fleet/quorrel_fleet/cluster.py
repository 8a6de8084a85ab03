"""Running the counts on a Dask cluster: the one --scheduler names, or a
local one of worker processes that lives as long as the run.

Each repository is one task, keyed by its place in the list, and its record
is kept in that place: a task that Dask runs again, because the worker that
had it died, still fills one place, so every repository counts exactly once.
"""

import logging
import os
import signal
import sys
import threading
import time
import uuid

import cloudpickle
import psutil
from dask.utils import format_time
from distributed import Client, LocalCluster, as_completed
from distributed.diagnostics.progressbar import TextProgressBar

from . import count

# Seconds to wait for the scheduler given by --scheduler, and for a closing
# cluster.
CONNECT_TIMEOUT = 10
CLOSE_TIMEOUT = 20


class ClusterError(Exception):
    """No cluster to count on."""


class Interrupted(Exception):
    """SIGINT or SIGTERM ended the run; whatever it started has stopped."""


def _processors():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


class _ProgressBar(TextProgressBar):
    """Dask's text progress bar, drawn on standard error: standard output
    carries the document."""

    def _draw_bar(self, remaining, all, **kwargs):
        frac = (1 - remaining / all) if all else 1.0
        bar = "#" * int(self.width * frac)
        sys.stderr.write(f"\r[{bar:<{self.width}}] | {int(100 * frac)}% Completed | "
                         f"{format_time(self.elapsed)} | {all - remaining}/{all} repositories")
        sys.stderr.flush()

    def _draw_stop(self, **kwargs):
        sys.stderr.write("\33[2K\r")
        sys.stderr.flush()


def _show_progress(client, futures):
    """Draws the bar from a thread of its own until the futures are done."""
    def draw():
        try:
            _ProgressBar(futures, scheduler=client.scheduler.address, interval="200ms")
        except Exception:  # the bar is a nicety: the run goes on without it
            pass
    thread = threading.Thread(target=draw, name="quorrel-fleet-progress", daemon=True)
    thread.start()
    return thread


def _describe(future):
    if future.status == "cancelled":
        return "the cluster lost the task (its scheduler went away?)"
    error = future.exception()
    return f"the task failed: {type(error).__name__}: {error}"


def _collect(client, entries, quorrel, options, history, progress):
    run = uuid.uuid4().hex
    keys = [f"quorrel-fleet-{run}-{entry.index}" for entry in entries]
    n = len(entries)
    futures = client.map(
        count.count_repository,
        [entry.path for entry in entries],
        [entry.revision for entry in entries],
        [quorrel] * n,
        [tuple(options)] * n,
        [None if history is None else (entry.range or "") for entry in entries],
        key=keys, pure=False)
    place = {key: i for i, key in enumerate(keys)}
    bar = _show_progress(client, futures) if progress else None
    records = [None] * n
    for future in as_completed(futures, loop=client.loop):
        i = place[future.key]
        records[i] = future.result() if future.status == "finished" else {
            "error": _describe(future)}
    if bar is not None:
        bar.join(2)
    client.cancel(futures)
    return records


def _is_resource_tracker(process):
    try:
        return "multiprocessing.resource_tracker" in " ".join(process.cmdline())
    except psutil.Error:
        return False


def _end_leftovers():
    """Ends any process the local cluster left behind (a worker that would
    not close in time): only this process's own descendants. Python's
    resource tracker is left alone; it ends with this process."""
    try:
        leftovers = [process for process in psutil.Process().children(recursive=True)
                     if not _is_resource_tracker(process)]
    except psutil.Error:
        return
    for process in leftovers:
        try:
            process.terminate()
        except psutil.Error:
            pass
    _, alive = psutil.wait_procs(leftovers, timeout=3)
    for process in alive:
        try:
            process.kill()
        except psutil.Error:
            pass
    psutil.wait_procs(alive, timeout=3)


def _interrupt(signum, frame):
    raise KeyboardInterrupt


def count_all(entries, quorrel, options, history, scheduler=None, workers=None, progress=False,
              clock=None):
    """The records of the entries, in their order. Raises ClusterError when
    there is no cluster, Interrupted on SIGINT or SIGTERM. `clock`, a dict,
    receives the seconds of the run's three phases: "start" (the cluster's,
    or the connection's), "count" and "close"."""
    clock = {} if clock is None else clock
    began = time.monotonic()
    # The tasks carry this package's code, so a worker needs only Dask. Dask
    # asks the registry for the task function's own module, cloudpickle for
    # the package of the functions that it calls.
    cloudpickle.register_pickle_by_value(sys.modules[__package__])
    cloudpickle.register_pickle_by_value(count)
    main_thread = threading.current_thread() is threading.main_thread()
    if main_thread:
        previous_term = signal.signal(signal.SIGTERM, _interrupt)
    cluster = client = None
    try:
        if scheduler:
            try:
                client = Client(scheduler, timeout=CONNECT_TIMEOUT, set_as_default=False)
            except (OSError, TimeoutError) as error:
                raise ClusterError(f"cannot reach the scheduler at {scheduler}: {error}") from None
        else:
            cluster = LocalCluster(
                n_workers=workers or _processors(), threads_per_worker=1, processes=True,
                host="127.0.0.1", scheduler_port=0,
                # Any free port: the scheduler serves HTTP even without a
                # dashboard, and Dask's own port may be another cluster's.
                dashboard_address="127.0.0.1:0",
                silence_logs=logging.ERROR)
            client = Client(cluster, set_as_default=False)
        clock["start"] = time.monotonic() - began
        records = _collect(client, entries, quorrel, options, history, progress)
        clock["count"] = time.monotonic() - began - clock["start"]
        return records
    except KeyboardInterrupt:
        raise Interrupted from None
    finally:
        # Closing is not to be cut short by a second signal.
        if main_thread:
            previous_int = signal.signal(signal.SIGINT, signal.SIG_IGN)
            signal.signal(signal.SIGTERM, signal.SIG_IGN)
        try:
            if client is not None:
                client.close(timeout=CLOSE_TIMEOUT)
            if cluster is not None:
                cluster.close(timeout=CLOSE_TIMEOUT)
        except Exception:
            pass
        finally:
            if not scheduler:
                _end_leftovers()
            if "count" in clock:
                clock["close"] = time.monotonic() - began - clock["start"] - clock["count"]
            if main_thread:
                signal.signal(signal.SIGINT, previous_int)
                signal.signal(signal.SIGTERM, previous_term)
