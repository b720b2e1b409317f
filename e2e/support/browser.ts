import { chromium, type Browser, type LaunchOptions, type Page } from 'playwright-core';

// Debian's Chromium, with the flags this offline machine needs; never a downloaded browser.
export const chromiumLaunchOptions = {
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
} satisfies LaunchOptions;

export function launchBrowser(): Promise<Browser> {
  return chromium.launch(chromiumLaunchOptions);
}

/** The name a collaborator's browser reaches the owner's LAN address by, mapped to 127.0.0.1 in tests. */
export const LAN_HOST = 'quaivex-collaborateur.lan';

export const viewports = {
  desktop: { width: 1280, height: 800 },
  tablet: { width: 800, height: 1000 },
  phone: { width: 360, height: 640 },
} as const;

/** Whether the window is as narrow as a phone held upright, where the app lays itself out for phones. */
export function isPhoneViewport(page: Page): boolean {
  return (page.viewportSize()?.width ?? viewports.desktop.width) < 640;
}
