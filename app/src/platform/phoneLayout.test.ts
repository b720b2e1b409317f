import { describe, expect, it } from 'vitest';
import { isPhoneLayout } from './phoneLayout';

describe('phone layout test', () => {
  it.each([
    [360, 640, false, true],
    [639, 900, false, true],
    [640, 900, false, false],
    [800, 400, true, true],
    [920, 500, true, true],
    [921, 500, true, false],
    [800, 501, true, false],
    [800, 400, false, false],
    [undefined, undefined, true, false],
    [0, 0, false, false],
  ])('%s × %s, coarse pointer %s → phone %s', (largeur, hauteur, pointeurGrossier, phone) => {
    expect(isPhoneLayout({ largeur, hauteur, pointeurGrossier })).toBe(phone);
  });
});
