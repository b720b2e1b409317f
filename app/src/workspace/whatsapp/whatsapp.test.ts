// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { findModule } from '../../catalogue';
import { sampleRecords } from '../testing';
import { MESSAGE_FICHE_PARTAGEE, recordSummary, shareRecord } from './index';

const module1 = findModule('module1');
const module2 = findModule('module2');

describe('record summary', () => {
  it('titles the organisation and the record kind, then lists filled fields with amounts in money format', () => {
    const record = { ...sampleRecords('module1')[0]!, reference_bl: '   ', observations: '' };
    expect(recordSummary(module1, record, 'Transit Express', 'FCFA').split('\n')).toEqual([
      '*Transit Express — Dossier transit*',
      '- N° dossier transit : KTX-2026-001',
      '- Date arrivée port/vol : 27/11/2026',
      '- Nature envoi : Conteneur 40 pieds (HC)',
      '- Client importateur : Société Étoile Import-Export (Électroménager)',
      '- Régime douanier : IM4 — Mise à la consommation',
      '- Valeur CAF : 18 500 000 FCFA',
      '- Fin franchise port : 05/12/2026',
      '- Étape dédouanement : Déclaration SYDONIA déposée',
    ]);
  });

  it('shows a calculated field that is not an amount as a plain number, and keeps zero', () => {
    const lines = recordSummary(
      module2,
      { prix_unitaire: 15000, cout_revient: 0, marge_unitaire: 2500.5 },
      'X',
      'F CFA',
    ).split('\n');
    expect(lines.slice(1)).toEqual([
      '- Frais démarches internes : 0 F CFA',
      '- Honoraires HAD facturés : 15 000 F CFA',
      '- Marge nette HAD : 2500.5',
    ]);
  });
});

describe('share record', () => {
  afterEach(() => vi.restoreAllMocks());

  it('opens WhatsApp with the summary and no recipient', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const record = sampleRecords('module1')[2]!;
    const message = await shareRecord({
      module: module1,
      record,
      structure: { nomOrganisme: 'Cabinet Océan', ville: 'Pointe-Noire' },
      devise: 'FCFA',
    });
    expect(message).toBe(MESSAGE_FICHE_PARTAGEE);
    const url = new URL(String(open.mock.calls[0]![0]));
    expect(url.pathname).toBe('/');
    expect(url.searchParams.get('text')).toBe(recordSummary(module1, record, 'Cabinet Océan', 'FCFA'));
  });
});
