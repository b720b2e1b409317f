// The owner's sharing state as React state: every change of the controller renders its readers.

import { useSyncExternalStore } from 'react';
import type { OwnerSharing, SharingState } from './ownerSharing';

export function useSharingState(sharing: OwnerSharing): SharingState {
  return useSyncExternalStore(sharing.subscribe, sharing.getState);
}
