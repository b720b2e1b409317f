import { describe, expect, it } from 'vitest';
import { loadPbkdf2Module, supportsWasmSimd } from './moduleLoading';
import type { ModuleVariant } from './moduleLoading';
import { builtModuleBytes } from './testing';

describe('module choice', () => {
  it('detects SIMD with a probe that only a SIMD engine accepts', () => {
    // Node's engine has SIMD; the probe is a real module, not a constant answer.
    expect(supportsWasmSimd()).toBe(true);
    expect(supportsWasmSimd(() => false)).toBe(false);
    expect(
      supportsWasmSimd(() => {
        throw new Error('no WebAssembly');
      }),
    ).toBe(false);
  });

  it.each([
    [true, 'simd', 'function'],
    [false, 'scalar', 'undefined'],
  ] as const)('with SIMD %s fetches the %s build', async (simd, variant, lanesIterate) => {
    const fetched: ModuleVariant[] = [];
    const module = await loadPbkdf2Module(async (wanted) => {
      fetched.push(wanted);
      return builtModuleBytes(wanted);
    }, simd);
    expect(fetched).toEqual([variant]);
    expect(typeof module.lanes_iterate).toBe(lanesIterate);
  });
});
