import { useSyncExternalStore } from 'react';
import { currentWindowShape, isPhoneLayout } from '../../platform/phoneLayout';

function phoneLayoutNow(): boolean {
  return isPhoneLayout(currentWindowShape());
}

function subscribe(onChange: () => void): () => void {
  window.addEventListener('resize', onChange);
  window.addEventListener('orientationchange', onChange);
  return () => {
    window.removeEventListener('resize', onChange);
    window.removeEventListener('orientationchange', onChange);
  };
}

/** Whether the window calls for the phone layout, re-evaluated on every resize and orientation change. */
export function usePhoneLayout(): boolean {
  return useSyncExternalStore(subscribe, phoneLayoutNow, () => false);
}
