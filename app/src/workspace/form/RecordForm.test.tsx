// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Mock } from 'vitest';
import type { Rights } from '../../accounts';
import { findModule } from '../../catalogue';
import type { Clock } from '../../catalogue';
import type { StoredRecord } from '../../store';
import { sampleRecords } from '../testing';
import type { ControleFormulaire, EcritureEnregistrement, ResultatEcriture } from '../types';
import { RecordForm } from './RecordForm';

const clock: Clock = { now: () => new Date(2026, 2, 15, 9, 30, 7, 417) };
const writer: Rights = {
  peutEcrire: true,
  peutSupprimer: true,
  peutGererEquipe: false,
  peutGererParametres: false,
  peutVoirAudit: false,
};
const reader: Rights = { ...writer, peutEcrire: false, peutSupprimer: false };

function stored(values: Record<string, unknown>, version = 1): StoredRecord {
  return {
    ...values,
    id: String(values.id ?? 'new-id'),
    op_uuid: 'op',
    version_enregistrement: version,
    cree_le: '2026-03-15T08:00:00.000Z',
    modifie_le: '2026-03-15T08:00:00.000Z',
    est_formation: false,
  };
}

function setup(
  options: {
    moduleId?: string;
    enregistrement?: StoredRecord | null;
    droits?: Rights;
    ecrire?: Mock<EcritureEnregistrement>;
    modeFormation?: boolean;
  } = {},
) {
  const ecrire =
    options.ecrire ??
    vi.fn<EcritureEnregistrement>(async (_table, valeurs) => ({ ok: true, record: stored(valeurs) }));
  const callbacks = {
    onEnregistre: vi.fn(),
    onQuitter: vi.fn(),
    onDonneesModifiees: vi.fn(async () => undefined),
    onMessage: vi.fn(),
    onDirtyChange: vi.fn(),
  };
  const ref = createRef<ControleFormulaire>();
  render(
    <RecordForm
      config={findModule(options.moduleId ?? 'module1')}
      enregistrement={options.enregistrement ?? null}
      droits={options.droits ?? writer}
      devise="FCFA"
      modeFormation={options.modeFormation ?? false}
      listesReference={{ dossiers_transit: sampleRecords('module1') }}
      ecrire={ecrire}
      clock={clock}
      ref={ref}
      {...callbacks}
    />,
  );
  return { ecrire, ref, ...callbacks };
}

const input = (cle: string) => screen.getByTestId(`champ-${cle}`) as HTMLInputElement;
const type = (cle: string, value: string) => fireEvent.change(input(cle), { target: { value } });
const save = async () => {
  await act(async () => {
    fireEvent.click(screen.getByTestId('bouton-enregistrer'));
  });
};

function fillImportFile() {
  type('reference_bl', 'MSCU7788');
  type('importateur', 'Société Étoile');
  type('valeur_caf', '1 234 567');
}

beforeEach(() => localStorage.clear());
afterEach(cleanup);

describe('saving a new record', () => {
  it('writes the computed business values as a non-sample record, then drops the draft', async () => {
    const { ecrire, onEnregistre, onDirtyChange } = setup();
    fillImportFile();
    expect(localStorage.getItem('korvel-draft-module1-op')).toContain('MSCU7788');
    expect(onDirtyChange).toHaveBeenLastCalledWith(true);
    await save();
    expect(ecrire).toHaveBeenCalledWith(
      'dossiers_transit',
      expect.objectContaining({
        numero_dossier: 'DOS-2026-7417',
        reference_bl: 'MSCU7788',
        valeur_caf: 1234567,
        est_exemple: false,
      }),
      undefined,
    );
    expect(ecrire.mock.calls[0]?.[1]).not.toHaveProperty('id');
    expect(onEnregistre).toHaveBeenCalledWith(
      expect.objectContaining({ reference_bl: 'MSCU7788' }),
      'Enregistrement créé avec succès.',
    );
    expect(onDirtyChange).toHaveBeenLastCalledWith(false);
    expect(localStorage.getItem('korvel-draft-module1-op')).toBeNull();
  });

  it('shows the checks under their fields and writes nothing', async () => {
    const { ecrire } = setup();
    type('valeur_caf', '-5');
    await save();
    expect(ecrire).not.toHaveBeenCalled();
    const cell = (cle: string) => input(cle).closest('.korvel-form-cellule') as HTMLElement;
    expect(within(cell('valeur_caf')).getByRole('alert').textContent).toBe(
      'Le champ « Valeur CAF » ne peut pas être négatif.',
    );
    expect(within(cell('importateur')).getByRole('alert').textContent).toBe(
      'Le champ « Client importateur » est obligatoire.',
    );
    expect(input('valeur_caf').getAttribute('aria-invalid')).toBe('true');
    expect(within(cell('numero_dossier')).queryByRole('alert')).toBeNull();
  });

  it('drops a required-field error once the field holds a value, and keeps the other errors', async () => {
    setup();
    type('valeur_caf', '-5');
    await save();
    const cell = (cle: string) => input(cle).closest('.korvel-form-cellule') as HTMLElement;
    const alertOf = (cle: string) => within(cell(cle)).queryByRole('alert')?.textContent ?? null;
    expect(alertOf('importateur')).toBe('Le champ « Client importateur » est obligatoire.');

    type('importateur', '   ');
    expect(alertOf('importateur')).toBe('Le champ « Client importateur » est obligatoire.');
    type('importateur', 'S');
    expect(alertOf('importateur')).toBeNull();
    expect(input('importateur').getAttribute('aria-invalid')).not.toBe('true');
    expect(alertOf('reference_bl')).toBe('Le champ « N° BL / LTA / Châssis » est obligatoire.');
    // Not a required-field error: it stays until the next save.
    type('valeur_caf', '5');
    expect(alertOf('valeur_caf')).toBe('Le champ « Valeur CAF » ne peut pas être négatif.');
  });

  it.each<[string, ResultatEcriture | Error, string]>([
    ['a refusal', { ok: false, message: 'Refusé par le maître.' }, 'Refusé par le maître.'],
    ['a refusal without text', { ok: false }, 'Enregistrement non appliqué.'],
    ['a store failure', new Error('disk full'), 'Enregistrement non appliqué.'],
  ])('keeps the form and its values after %s', async (_case, answer, message) => {
    const ecrire = vi.fn<EcritureEnregistrement>(async () => {
      if (answer instanceof Error) throw answer;
      return answer;
    });
    const { onMessage, onQuitter, onEnregistre } = setup({ ecrire });
    fillImportFile();
    await save();
    expect(onMessage).toHaveBeenCalledWith(message);
    expect(onQuitter).not.toHaveBeenCalled();
    expect(onEnregistre).not.toHaveBeenCalled();
    expect(input('reference_bl').value).toBe('MSCU7788');
    expect(localStorage.getItem('korvel-draft-module1-op')).toContain('MSCU7788');
  });

  it('refuses a reader without writing', async () => {
    const { ecrire, onMessage } = setup({ droits: reader });
    fillImportFile();
    await save();
    expect(ecrire).not.toHaveBeenCalled();
    expect(onMessage).toHaveBeenCalledWith('Rôle Lecteur : enregistrement refusé (lecture seule).');
  });
});

describe('editing a record', () => {
  const [sample] = sampleRecords('module1');
  const edited = { ...(sample as StoredRecord), version_enregistrement: 3 };

  it('writes the edit with its id and base version and writes no draft', async () => {
    const { ecrire, onEnregistre } = setup({ enregistrement: edited });
    expect(screen.getByRole('heading').textContent).toBe('Modifier — Dossier transit');
    expect(screen.getByTestId('bouton-enregistrer').textContent).toBe('Mettre à jour');
    type('importateur', 'Nouveau client');
    await save();
    expect(ecrire).toHaveBeenCalledWith(
      'dossiers_transit',
      expect.objectContaining({ id: edited.id, importateur: 'Nouveau client', est_exemple: false }),
      3,
    );
    expect(onEnregistre).toHaveBeenCalledWith(expect.anything(), 'Modifications enregistrées.');
    expect(localStorage.length).toBe(0);
  });

  it('abandons the form after a conflict', async () => {
    const ecrire = vi.fn<EcritureEnregistrement>(async () => ({
      ok: false,
      conflit: true,
      message: 'Conflit.',
    }));
    const { onMessage, onQuitter, onDirtyChange } = setup({ enregistrement: edited, ecrire });
    type('importateur', 'X');
    await save();
    expect(onMessage).toHaveBeenCalledWith('Conflit.');
    expect(onQuitter).toHaveBeenCalled();
    expect(onDirtyChange).toHaveBeenLastCalledWith(false);
  });
});

describe('leaving', () => {
  it('leaves at once when nothing was typed', () => {
    const { ref, onQuitter } = setup();
    act(() => ref.current?.quitter());
    expect(onQuitter).toHaveBeenCalled();
    expect(screen.queryByTestId('modal-protection-saisie')).toBeNull();
  });

  it('asks first when something was typed; Back closes the dialog, abandoning keeps the draft', () => {
    const { ref, onQuitter } = setup();
    type('importateur', 'Client');
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(screen.getByTestId('modal-protection-saisie')).toBeTruthy();
    let closed = false;
    act(() => {
      closed = ref.current?.fermerDialogue() ?? false;
    });
    expect(closed).toBe(true);
    expect(screen.queryByTestId('modal-protection-saisie')).toBeNull();
    expect(ref.current?.fermerDialogue()).toBe(false);

    act(() => ref.current?.quitter());
    fireEvent.click(screen.getByTestId('btn-abandonner-saisie'));
    expect(onQuitter).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem('korvel-draft-module1-op')).toContain('Client');
  });

  it("keeps the form when the dialog's save finds an empty required field", async () => {
    const { ecrire, onQuitter } = setup();
    type('importateur', 'Client');
    act(() => fireEvent.click(screen.getByRole('button', { name: 'Annuler' })));
    await act(async () => {
      fireEvent.click(screen.getByTestId('btn-enregistrer-quitter'));
    });
    expect(screen.queryByTestId('modal-protection-saisie')).toBeNull();
    expect(ecrire).not.toHaveBeenCalled();
    expect(onQuitter).not.toHaveBeenCalled();
    expect(screen.getAllByRole('alert').map((alert) => alert.textContent)).toContain(
      'Le champ « N° BL / LTA / Châssis » est obligatoire.',
    );
  });
});

describe('quick creation from an invoice', () => {
  it('creates the import file, selects its label and tells the workspace', async () => {
    const ecrire = vi.fn<EcritureEnregistrement>(async (_table, valeurs) => ({
      ok: true,
      record: stored(valeurs),
    }));
    const { onDonneesModifiees, onMessage } = setup({ moduleId: 'module3', ecrire });
    const plus = screen.getByRole('button', { name: 'Créer rapidement : Dossier transit' });
    fireEvent.click(plus);
    const dialog = screen.getByRole('dialog', { name: 'Création rapide : Dossier transit' });
    const field = (id: string) => dialog.querySelector(`#qa-${id}`) as HTMLInputElement;
    expect(field('numero_dossier').value).toBe('DOS-2026-7417');
    expect(field('valeur_caf')).not.toBeNull();
    expect(field('statut')).toBeNull();

    fireEvent.change(field('reference_bl'), { target: { value: 'BL-9' } });
    fireEvent.change(field('importateur'), { target: { value: 'Client' } });
    await act(async () => {
      fireEvent.click(within(dialog).getByRole('button', { name: 'Créer et sélectionner' }));
    });
    expect(within(dialog).getByRole('alert').textContent).toBe('Le champ « Valeur CAF » est obligatoire.');
    expect(ecrire).not.toHaveBeenCalled();

    fireEvent.change(field('valeur_caf'), { target: { value: '2 000 000' } });
    await act(async () => {
      fireEvent.click(within(dialog).getByRole('button', { name: 'Créer et sélectionner' }));
    });
    expect(ecrire).toHaveBeenCalledWith(
      'dossiers_transit',
      expect.objectContaining({ valeur_caf: 2000000, statut: 'Dossier ouvert', est_exemple: false }),
    );
    expect(onDonneesModifiees).toHaveBeenCalled();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(input('numero_dossier').value).toBe('DOS-2026-7417');
    expect(onMessage).toHaveBeenCalledWith('Dossier transit « DOS-2026-7417 » créé et sélectionné.');
  });

  it('shows a refused creation in the modal and hides the button from readers', async () => {
    const ecrire = vi.fn<EcritureEnregistrement>(async () => ({ ok: false }));
    setup({ moduleId: 'module2', ecrire });
    expect(screen.queryByRole('button', { name: /Créer rapidement/ })).toBeNull();
    cleanup();
    setup({ moduleId: 'module3', ecrire, droits: reader });
    expect(screen.queryByRole('button', { name: /Créer rapidement/ })).toBeNull();
    cleanup();
    setup({ moduleId: 'module3', ecrire });
    fireEvent.click(screen.getByRole('button', { name: 'Créer rapidement : Dossier transit' }));
    const dialog = screen.getByRole('dialog');
    for (const [id, value] of [
      ['reference_bl', 'BL'],
      ['importateur', 'C'],
      ['valeur_caf', '1'],
    ]) {
      fireEvent.change(dialog.querySelector(`#qa-${id}`) as HTMLInputElement, { target: { value } });
    }
    await act(async () => {
      fireEvent.click(within(dialog).getByRole('button', { name: 'Créer et sélectionner' }));
    });
    expect(within(dialog).getByRole('alert').textContent).toBe('Création rapide refusée.');
  });

  it('offers the labels of the designated records as suggestions', () => {
    setup({ moduleId: 'module3' });
    const list = document.getElementById('dl-module3-numero_dossier');
    const labels = Array.from(list?.querySelectorAll('option') ?? []).map((option) => option.value);
    expect(labels).toEqual(sampleRecords('module1').map((record) => record.numero_dossier));
    expect(input('numero_dossier').getAttribute('list')).toBe('dl-module3-numero_dossier');
  });
});

describe('drafts', () => {
  it('reopens a new record with every typed value, the number included', () => {
    setup();
    type('importateur', 'Client repris');
    type('numero_dossier', 'DOS-2026-0001');
    type('date_arrivee', '01022026');
    cleanup();
    setup();
    expect(input('importateur').value).toBe('Client repris');
    expect(input('numero_dossier').value).toBe('DOS-2026-0001');
    expect(input('date_arrivee').value).toBe('01/02/2026');
  });

  it('keeps training drafts apart from ordinary ones', () => {
    setup({ modeFormation: true });
    type('importateur', 'Stagiaire');
    expect(localStorage.getItem('korvel-draft-module1-form')).toContain('Stagiaire');
    expect(localStorage.getItem('korvel-draft-module1-op')).toBeNull();
  });
});
