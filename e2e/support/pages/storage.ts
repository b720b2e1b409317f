import type { Page } from 'playwright-core';

const DATABASE = 'korvel_com_korvel_quaivex';

/** One request on one store of the application's local database. */
export type StoreRequest =
  | { readonly store: string; readonly op: 'get'; readonly key: string }
  | { readonly store: string; readonly op: 'getAll' }
  | { readonly store: string; readonly op: 'put'; readonly value: unknown }
  | { readonly store: string; readonly op: 'clear' };

/**
 * Runs the requests in order in one transaction, from inside the page, and returns their results in
 * the same order once the transaction has completed.
 */
export function runInStore(page: Page, requests: readonly StoreRequest[]): Promise<unknown[]> {
  return page.evaluate(
    ([database, list]) =>
      new Promise<unknown[]>((resolve, reject) => {
        const opening = indexedDB.open(database);
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const db = opening.result;
          const fail = (error: unknown) => {
            db.close();
            reject(error);
          };
          try {
            const names = [...new Set(list.map((request) => request.store))];
            const writes = list.some((request) => request.op === 'put' || request.op === 'clear');
            const tx = db.transaction(names, writes ? 'readwrite' : 'readonly');
            const results: unknown[] = [];
            list.forEach((request, index) => {
              const store = tx.objectStore(request.store);
              const pending: IDBRequest =
                request.op === 'get'
                  ? store.get(request.key)
                  : request.op === 'getAll'
                    ? store.getAll()
                    : request.op === 'put'
                      ? store.put(request.value)
                      : store.clear();
              pending.onsuccess = () => {
                results[index] = pending.result;
              };
            });
            tx.oncomplete = () => {
              db.close();
              resolve(results);
            };
            tx.onerror = () => fail(tx.error);
          } catch (error) {
            fail(error);
          }
        };
      }),
    [DATABASE, requests] as const,
  );
}

/** Reads one entry of the application's local store. */
export async function readStoredEntry(page: Page, storeName: string, key: string): Promise<unknown> {
  const [entry] = await runInStore(page, [{ store: storeName, op: 'get', key }]);
  return entry;
}

/** Every record of one store of the application's local store. */
export async function readStoredAll(page: Page, storeName: string): Promise<unknown[]> {
  const [all] = await runInStore(page, [{ store: storeName, op: 'getAll' }]);
  return all as unknown[];
}

/** Writes the records as they are, in one transaction, over any stored record with the same key. */
export async function putStored(page: Page, storeName: string, records: readonly unknown[]): Promise<void> {
  await runInStore(
    page,
    records.map((value) => ({ store: storeName, op: 'put', value })),
  );
}

/** Empties the stores in one transaction. */
export async function clearStores(page: Page, storeNames: readonly string[]): Promise<void> {
  await runInStore(
    page,
    storeNames.map((store) => ({ store, op: 'clear' })),
  );
}
