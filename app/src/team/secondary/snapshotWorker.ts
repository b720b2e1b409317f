// The worker that asks the sharing server for snapshots on behalf of a collaborator's page.

import { serveSnapshots } from './snapshotWorkerService';
import type { SnapshotServiceScope } from './snapshotWorkerService';
import { wifiApi } from './wifiApi';

serveSnapshots(self as unknown as SnapshotServiceScope, wifiApi());
