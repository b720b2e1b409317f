import { useSyncExternalStore } from 'react';

// The same test as the shell's phone layout: narrow windows, and phones held sideways (coarse pointer,
// short and not too wide window). Missing sizes count as 1024 × 800.
function phoneLayoutNow(): boolean {
  if (typeof window === 'undefined') return false;
  const width = window.innerWidth || 1024;
  const height = window.innerHeight || 800;
  if (width <= 639) return true;
  let coarse = false;
  try {
    coarse = window.matchMedia('(pointer: coarse)').matches;
  } catch {
    coarse = false;
  }
  return coarse && height <= 500 && width <= 920;
}

function subscribe(onChange: () => void): () => void {
  window.addEventListener('resize', onChange);
  window.addEventListener('orientationchange', onChange);
  return () => {
    window.removeEventListener('resize', onChange);
    window.removeEventListener('orientationchange', onChange);
  };
}

/** Re-evaluated on every resize and orientation change. */
export function usePhoneLayout(): boolean {
  return useSyncExternalStore(subscribe, phoneLayoutNow, () => false);
}
