import { pbkdf2Sync } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { workerClient } from './client';
import type { WorkerLike } from './client';
import type { Derive } from './derivationService';
import { deriveWithBuiltModule, workerDouble } from './testing';

const encoder = new TextEncoder();
const salt = Uint8Array.from({ length: 16 }, (_, i) => 200 - i);

function nodeKey(password: string, iterations: number): string {
  return pbkdf2Sync(password, salt, iterations, 32, 'sha256').toString('hex');
}

function hex(bytes: Uint8Array): string {
  return Buffer.from(bytes).toString('hex');
}

function requestsFor(passwords: string[]) {
  return passwords.map((password) => ({ password: encoder.encode(password), salt }));
}

describe('derivation worker client', () => {
  it('starts one worker at the first call and matches each answer to its call', async () => {
    const started: WorkerLike[] = [];
    const derive = workerClient(() => {
      const worker = workerDouble(() => deriveWithBuiltModule('simd'));
      started.push(worker);
      return worker;
    });
    expect(started).toHaveLength(0);
    const [four, one] = await Promise.all([
      derive(requestsFor(['111111', 'Éé€', '', 'x'.repeat(64)]), 1_500, 32),
      derive(requestsFor(['222222']), 700, 32),
    ]);
    expect(four!.map(hex)).toEqual(['111111', 'Éé€', '', 'x'.repeat(64)].map((p) => nodeKey(p, 1_500)));
    expect(one!.map(hex)).toEqual([nodeKey('222222', 700)]);
    expect(started).toHaveLength(1);
  });

  it('rejects only the call the worker could not answer', async () => {
    const derive = workerClient(() => workerDouble(() => deriveWithBuiltModule('scalar')));
    const [refused, answered] = await Promise.allSettled([
      derive(requestsFor(['123456']), 0, 32),
      derive(requestsFor(['123456']), 3, 32),
    ]);
    expect(refused).toMatchObject({
      status: 'rejected',
      reason: { message: expect.stringMatching(/iteration/) },
    });
    expect(answered).toMatchObject({
      status: 'fulfilled',
      value: [Uint8Array.from(Buffer.from(nodeKey('123456', 3), 'hex'))],
    });
  });

  it('loads the module again after a failed load', async () => {
    let loads = 0;
    const load = (): Promise<Derive> => {
      loads += 1;
      return loads === 1
        ? Promise.reject(new Error('PBKDF2: module not found (404)'))
        : deriveWithBuiltModule('simd');
    };
    const derive = workerClient(() => workerDouble(load));
    await expect(derive(requestsFor(['123456']), 2, 32)).rejects.toThrow('module not found (404)');
    expect((await derive(requestsFor(['123456']), 2, 32)).map(hex)).toEqual([nodeKey('123456', 2)]);
    expect(loads).toBe(2);
  });

  it('fails the waiting calls when the worker dies and starts a new one for the next call', async () => {
    const started: WorkerLike[] = [];
    const derive = workerClient(() => {
      const worker = workerDouble(() => deriveWithBuiltModule('simd'));
      started.push(worker);
      return worker;
    });
    const waiting = derive(requestsFor(['123456']), 5_000, 32);
    // Node has no ErrorEvent: an event with the one field the client reads.
    started[0]!.onerror?.(Object.assign(new Event('error'), { message: 'script failed' }) as ErrorEvent);
    await expect(waiting).rejects.toThrow('derivation worker failed (script failed)');
    expect((await derive(requestsFor(['654321']), 4, 32)).map(hex)).toEqual([nodeKey('654321', 4)]);
    expect(started).toHaveLength(2);
  });
});
