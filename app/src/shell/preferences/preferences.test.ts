import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../../platform/memoryStorage';
import { createDisplayPreferences } from './displayPreferences';
import type { DisplayRoot } from './displayPreferences';
import { readFormDisplay, storeFormDisplay } from './formDisplay';
import { readTheme, storeTheme } from './theme';

class FakeRoot implements DisplayRoot {
  readonly attributes = new Map<string, string>();
  readonly variables = new Map<string, string>();
  readonly style = { setProperty: (name: string, value: string) => void this.variables.set(name, value) };
  setAttribute(name: string, value: string) {
    this.attributes.set(name, value);
  }
}

const stored = (h: unknown, g: unknown, extra: Record<string, unknown> = {}) =>
  JSON.stringify({ hauteurChampPx: h, espacementLibellePx: g, ...extra });

describe('theme preference', () => {
  it.each([
    ['nothing stored', {}, undefined, 'clair'],
    ['the device value', { 'korvel-theme': 'sombre' }, undefined, 'sombre'],
    ['an unknown device value', { 'korvel-theme': 'noir' }, undefined, 'clair'],
    [
      'the account copy over the device',
      { 'korvel-theme': 'sombre', 'korvel-theme-a1': 'clair' },
      'a1',
      'clair',
    ],
    [
      'the device when the copy is unusable',
      { 'korvel-theme': 'sombre', 'korvel-theme-a1': 'x' },
      'a1',
      'sombre',
    ],
    ['the device when another account has a copy', { 'korvel-theme-a2': 'sombre' }, 'a1', 'clair'],
  ])('reads %s', (_label, items, account, expected) => {
    expect(readTheme(account, memoryStorage(items))).toBe(expected);
  });

  it('reads clair and ignores writes when storage fails', () => {
    const broken = memoryStorage({}, { failReads: true, failWrites: true });
    expect(readTheme('a1', broken)).toBe('clair');
    expect(() => storeTheme('sombre', 'a1', broken)).not.toThrow();
  });
});

describe('form display preferences', () => {
  it.each([
    ['nothing stored, desktop', false, {}, [44, 8]],
    ['nothing stored, phone', true, {}, [40, 2]],
    ['height 70 and gap 0 (0 counts as missing)', false, { 'korvel-form-affichage': stored(70, 0) }, [56, 8]],
    ['values below the bounds', false, { 'korvel-form-affichage': stored(12, 1) }, [40, 2]],
    ['text that is not JSON', false, { 'korvel-form-affichage': '{hauteur' }, [44, 8]],
    ['JSON that is not an object', true, { 'korvel-form-affichage-android': '[48, 6]' }, [40, 2]],
    ['values that are not numbers', false, { 'korvel-form-affichage': stored('haut', null) }, [44, 8]],
    ['numbers written as text', false, { 'korvel-form-affichage': stored('48', '10') }, [48, 10]],
    ['the desktop entry only, on a phone', true, { 'korvel-form-affichage': stored(50, 12) }, [40, 2]],
    ['46 / 8 on a phone', true, { 'korvel-form-affichage-android': stored(46, 8) }, [46, 8]],
    [
      '44 / 8 marked as chosen, on a phone',
      true,
      { 'korvel-form-affichage-android': stored(44, 8, { personnaliseParUtilisateur: true }) },
      [44, 8],
    ],
  ])('reads %s', (_label, telephone, items, [h, g]) => {
    expect(readFormDisplay(telephone, undefined, memoryStorage(items))).toEqual({
      hauteurChampPx: h,
      espacementLibellePx: g,
    });
  });

  it('rewrites phone entries still holding the desktop defaults, with the account copy', () => {
    const storage = memoryStorage({ 'korvel-form-affichage-android-a1': stored(44, 8) });
    expect(readFormDisplay(true, 'a1', storage)).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
    const rewritten = {
      hauteurChampPx: 40,
      espacementLibellePx: 2,
      personnaliseParUtilisateur: false,
      versionSchema: 2,
    };
    expect(storage.readJson('korvel-form-affichage-android')).toEqual(rewritten);
    expect(storage.readJson('korvel-form-affichage-android-a1')).toEqual(rewritten);
  });

  it('prefers the account copy and otherwise takes the device entry', () => {
    const storage = memoryStorage({
      'korvel-form-affichage': stored(50, 10),
      'korvel-form-affichage-a1': stored(52, 4),
    });
    expect(readFormDisplay(false, 'a1', storage)).toEqual({ hauteurChampPx: 52, espacementLibellePx: 4 });
    expect(readFormDisplay(false, 'a2', storage)).toEqual({ hauteurChampPx: 50, espacementLibellePx: 10 });
  });

  it('stores clamped values and keeps the flag found in the entry a read would use', () => {
    const storage = memoryStorage({
      'korvel-form-affichage': stored(44, 8, { personnaliseParUtilisateur: false }),
      'korvel-form-affichage-a1': stored(44, 8, { personnaliseParUtilisateur: true }),
    });
    expect(storeFormDisplay({ hauteurChampPx: 99, espacementLibellePx: -3 }, false, 'a1', storage)).toEqual({
      hauteurChampPx: 56,
      espacementLibellePx: 2,
    });
    const expected = {
      hauteurChampPx: 56,
      espacementLibellePx: 2,
      personnaliseParUtilisateur: true,
      versionSchema: 2,
    };
    expect(storage.readJson('korvel-form-affichage')).toEqual(expected);
    expect(storage.readJson('korvel-form-affichage-a1')).toEqual(expected);
  });

  it('gives the defaults and ignores writes when storage fails', () => {
    const broken = memoryStorage({}, { failReads: true, failWrites: true });
    expect(readFormDisplay(true, 'a1', broken)).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
    expect(storeFormDisplay({ hauteurChampPx: 48, espacementLibellePx: 6 }, false, 'a1', broken)).toEqual({
      hauteurChampPx: 48,
      espacementLibellePx: 6,
    });
  });
});

describe('display preferences of the window', () => {
  function setUp(items: Record<string, string> = {}, telephone = false) {
    const storage = memoryStorage(items);
    const root = new FakeRoot();
    const display = createDisplayPreferences(root, telephone, storage);
    return { storage, root, display };
  }

  it('gives each account its own theme; an account without a copy takes the device value', () => {
    const { storage, root, display } = setUp({ 'korvel-theme': 'sombre', 'korvel-theme-a1': 'clair' });
    display.followAccount(undefined);
    expect(root.attributes.get('data-theme')).toBe('sombre');
    display.followAccount('a1');
    expect(root.attributes.get('data-theme')).toBe('clair');
    display.switchTheme();
    expect(storage.read('korvel-theme-a1')).toBe('sombre');
    display.switchTheme();
    display.followAccount('a2');
    expect(display.current().theme).toBe('clair');
    expect(storage.read('korvel-theme-a2')).toBe('clair');
  });

  it('applies the form values as root variables and copies them for a new account', () => {
    const { storage, root, display } = setUp({ 'korvel-form-affichage-a1': stored(52, 12) });
    display.followAccount('a1');
    expect(root.variables.get('--korvel-field-height')).toBe('52px');
    expect(root.variables.get('--korvel-label-gap')).toBe('12px');
    display.followAccount('a2');
    expect(display.current().formulaire).toEqual({ hauteurChampPx: 52, espacementLibellePx: 12 });
    expect(storage.readJson('korvel-form-affichage-a2')).toMatchObject({
      hauteurChampPx: 52,
      espacementLibellePx: 12,
    });
  });

  it('switches to the phone values when narrowed and back to the desktop values when widened', () => {
    const { root, display } = setUp({
      'korvel-form-affichage': stored(50, 10),
      'korvel-form-affichage-android': stored(46, 4),
    });
    display.followAccount(undefined);
    display.setPhoneLayout(true);
    expect(root.variables.get('--korvel-field-height')).toBe('46px');
    expect(display.current().telephone).toBe(true);
    display.setPhoneLayout(false);
    expect(root.variables.get('--korvel-field-height')).toBe('50px');
  });

  it('stores slider moves and resets to the defaults of the layout in force', () => {
    const { storage, display } = setUp({}, true);
    display.followAccount('a1');
    display.setFormDisplay({ hauteurChampPx: 48, espacementLibellePx: 6 });
    expect(storage.readJson('korvel-form-affichage-android-a1')).toMatchObject({ hauteurChampPx: 48 });
    display.resetFormDisplay();
    expect(display.current().formulaire).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
  });

  it('tells subscribers about every change', () => {
    const { display } = setUp();
    let calls = 0;
    const stop = display.subscribe(() => (calls += 1));
    display.switchTheme();
    stop();
    display.switchTheme();
    expect(calls).toBe(1);
  });
});
