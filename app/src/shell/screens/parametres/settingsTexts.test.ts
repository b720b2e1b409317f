import { describe, expect, it } from 'vitest';
import {
  orientationSavedMessage,
  previewText,
  resetLabel,
  samplesCreatedMessage,
  samplesRemovedMessage,
  sliderLabel,
} from './settingsTexts';

describe('settings texts', () => {
  it.each([
    ['fiche', 'portrait', 'Orientation des fiches individuelles enregistrée : Portrait.'],
    ['liste', 'landscape', 'Orientation des états récapitulatifs enregistrée : Paysage.'],
    ['vierge', 'portrait', 'Orientation des fiches vierges enregistrée : Portrait.'],
  ] as const)('%s set to %s', (type, orientation, message) => {
    expect(orientationSavedMessage(type, orientation)).toBe(message);
  });

  it('reports sample counts', () => {
    expect(samplesCreatedMessage(15)).toBe('15 exemples créés.');
    expect(samplesRemovedMessage(0)).toBe('0 exemples supprimés (vos fiches réelles sont préservées).');
  });

  it('speaks of dp on the phone layout and of px elsewhere', () => {
    expect(sliderLabel('Hauteur', 44, false)).toBe('Hauteur (44 px)');
    expect(sliderLabel('Écart libellé', 2, true)).toBe('Écart libellé (2 dp)');
    expect(previewText(true)).toBe('Saisie 40 dp / 2 dp — compacte et confortable');
    expect(previewText(false)).toBe('Saisie confortable 16 px — hauteur et espacement appliqués');
    expect(resetLabel(true)).toBe('Rétablir par défaut (40 dp / 2 dp)');
    expect(resetLabel(false)).toBe('Rétablir les valeurs par défaut');
  });
});
