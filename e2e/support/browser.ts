import { chromium, type Browser } from 'playwright-core';

// Debian's Chromium, with the flags this offline machine needs; never a downloaded browser.
export function launchBrowser(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

export const viewports = {
  desktop: { width: 1280, height: 800 },
  tablet: { width: 800, height: 1000 },
  phone: { width: 360, height: 640 },
} as const;
