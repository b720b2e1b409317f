import type { Page } from 'playwright-core';

/** Reads one entry of the application's local store from inside the page. */
export function readStoredEntry(page: Page, storeName: string, key: string): Promise<unknown> {
  return page.evaluate(
    ([name, cle]) =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open('korvel_com_korvel_quaivex');
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const request = opening.result.transaction(name, 'readonly').objectStore(name).get(cle);
          request.onerror = () => reject(request.error);
          request.onsuccess = () => {
            opening.result.close();
            resolve(request.result);
          };
        };
      }),
    [storeName, key] as const,
  );
}

/** Every record of one store of the application's local store. */
export function readStoredAll(page: Page, storeName: string): Promise<unknown[]> {
  return page.evaluate(
    (name) =>
      new Promise<unknown[]>((resolve, reject) => {
        const opening = indexedDB.open('korvel_com_korvel_quaivex');
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const request = opening.result.transaction(name, 'readonly').objectStore(name).getAll();
          request.onerror = () => reject(request.error);
          request.onsuccess = () => {
            opening.result.close();
            resolve(request.result as unknown[]);
          };
        };
      }),
    storeName,
  );
}
