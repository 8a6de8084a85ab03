"""quorrel-fleet: counts many repositories with quorrel on a Dask cluster."""
