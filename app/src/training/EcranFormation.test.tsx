// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { catalogue, findModule } from '../catalogue';
import { generateCertificate } from '../documents';
import { readProgressEntries, writeProgressEntry, writeRecordsAsIs } from '../store';
import type { LocalStore } from '../store';
import { manualClock, openFreshStore } from '../store/testing';
import { EcranFormation } from './EcranFormation';
import { MISSING_ANSWERS_MESSAGE } from './grading';
import { evaluationQuestions } from './questions';

vi.mock('../documents', async (original) => ({
  ...(await original<typeof import('../documents')>()),
  generateCertificate: vi.fn(async () => ({ ok: true, chemin: '', message: '' })),
}));

const module1 = findModule('module1');
let store: LocalStore;

beforeEach(async () => {
  store = await openFreshStore();
});

afterEach(cleanup);

function mount(apprenant = 'Awa Ndiaye', clock = manualClock(Date.UTC(2026, 11, 2, 9, 0, 0, 4410), 0)) {
  const onDemarrerPratique = vi.fn();
  render(
    <EcranFormation
      modules={catalogue}
      apprenant={apprenant}
      onDemarrerPratique={onDemarrerPratique}
      clock={clock}
      ouvrirStore={async () => store}
    />,
  );
  return { onDemarrerPratique };
}

const card = (moduleId: string) => screen.getByTestId(`carte-formation-${moduleId}`);
const message = () => screen.getByTestId('message-formation').querySelector('span')?.textContent;

/** Answers the open evaluation of module1 with `correct` right answers, then submits it. */
function answerAndSubmit(correct: number, skip?: string) {
  const quiz = screen.getByTestId('quiz-formation');
  evaluationQuestions(module1).forEach((question, index) => {
    if (question.id === skip) return;
    const choice = index < correct ? question.bonneIndex : (question.bonneIndex + 1) % 3;
    const group = within(quiz).getAllByRole('group')[index]!;
    fireEvent.click(within(group).getAllByRole('radio')[choice]!);
  });
  fireEvent.click(screen.getByTestId('soumettre-quiz-formation'));
}

async function evaluate(correct: number) {
  fireEvent.click(screen.getByTestId('evaluer-module1'));
  answerAndSubmit(correct);
  await waitFor(() => expect(screen.queryByTestId('quiz-formation')).toBeNull());
}

describe('training screen', { timeout: 30_000 }, () => {
  it('shows the learner, five cards to start and the training records of each module', async () => {
    await writeRecordsAsIs(store, 'dossiers_transit', [
      { id: 'a', est_formation: true },
      { id: 'b', est_formation: true },
      { id: 'c', est_formation: false },
      { id: 'd' },
    ] as never);
    const { onDemarrerPratique } = mount();
    await waitFor(() =>
      expect(within(card('module1')).getByText(/Fiches d'entraînement créées : 2 /)).toBeTruthy(),
    );
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Formation officielle — Quaivex');
    expect(screen.getByTestId('progression-formation').textContent).toBe(
      'Apprenant : Awa Ndiaye · Progression : 0 module(s) réussi(s) sur 5 (seuil de réussite : 14/20).',
    );
    expect(within(card('module1')).getByText(/./, { selector: 'p' }).textContent).toBe(
      "Exercice guidé sur « Dossier transit » · Fiches d'entraînement créées : 2 · Note : À évaluer",
    );
    expect(catalogue.map((module) => screen.getByTestId(`badge-formation-${module.id}`).textContent)).toEqual(
      Array(5).fill('À commencer'),
    );
    expect(screen.queryByTestId('certificat-module1')).toBeNull();
    fireEvent.click(screen.getByTestId('entrainer-module3'));
    expect(onDemarrerPratique).toHaveBeenCalledWith('module3');
  });

  it('refuses an incomplete evaluation and stores nothing', async () => {
    mount();
    fireEvent.click(await screen.findByTestId('evaluer-module1'));
    answerAndSubmit(5, 'q4');
    await waitFor(() => expect(message()).toBe(MISSING_ANSWERS_MESSAGE));
    expect(screen.getByTestId('quiz-formation')).toBeTruthy();
    expect(await readProgressEntries(store)).toEqual([]);
  });

  it('12/20 is to retake; 16/20 later passes and the certificate keeps the first reference', async () => {
    mount();
    await evaluate(3);
    expect(message()).toBe(
      'Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.',
    );
    expect(screen.getByTestId('badge-formation-module1').textContent).toBe('À reprendre');
    expect(screen.queryByTestId('certificat-module1')).toBeNull();
    const [afterFirst] = (await readProgressEntries(store)) as { reference: string }[];
    expect(afterFirst?.reference).toMatch(/^CERT-QVX-MODULE1-\d{4}$/);

    await evaluate(4);
    expect(message()).toContain('16/20 (4/5 bonnes réponses). Certificat officiel débloqué !');
    expect(screen.getByTestId('badge-formation-module1').textContent).toBe('Réussi');
    expect(within(card('module1')).getByText(/Note : 16\/20$/)).toBeTruthy();
    expect(screen.getByTestId('progression-formation').textContent).toContain('Progression : 1 module(s)');

    fireEvent.click(screen.getByTestId('certificat-module1'));
    const sheet = screen.getByRole('dialog', { name: 'Titre officiel KORVEL' });
    expect(within(sheet).getByText('Certificat de réussite KORVEL')).toBeTruthy();
    expect(within(sheet).getByText(`Réf. : ${afterFirst?.reference}`)).toBeTruthy();
    expect(within(sheet).getByText('Réussite : 02/12/2026')).toBeTruthy();
    expect(
      within(sheet).getByText(
        `KORVEL certifie que Awa Ndiaye a réussi le module « ${module1.nom} » de Quaivex avec la note vérifiée de 16/20.`,
      ),
    ).toBeTruthy();

    fireEvent.click(within(sheet).getByTestId('telecharger-titre-pdf'));
    await waitFor(() =>
      expect(within(sheet).getByTestId('message-titre').textContent).toBe('Titre PDF généré.'),
    );
    expect(generateCertificate).toHaveBeenLastCalledWith(
      expect.objectContaining({ typeTitre: 'certificat', note: 16, reference: afterFirst?.reference }),
      expect.objectContaining({ nom: 'Quaivex' }),
    );
  });

  it('two accounts with the same full name share one progress; another name starts afresh', async () => {
    mount('Awa Ndiaye');
    await evaluate(5);
    cleanup();
    mount('Awa Ndiaye');
    await waitFor(() => expect(screen.getByTestId('badge-formation-module1').textContent).toBe('Réussi'));
    cleanup();
    mount('Paul Mboungou');
    await screen.findByTestId('evaluer-module1');
    await waitFor(() =>
      expect(screen.getByTestId('badge-formation-module1').textContent).toBe('À commencer'),
    );
    expect(await readProgressEntries(store)).toHaveLength(1);
  });

  it('with five modules passed, offers the diploma, whose reference differs from the one opened before', async () => {
    for (const module of catalogue) {
      await writeProgressEntry(store, {
        id: `Awa Ndiaye::${module.id}`,
        apprenant_id: 'Awa Ndiaye',
        module_id: module.id,
        etat: 'reussi',
        note: 16,
        reference: `CERT-QVX-${module.id.toUpperCase()}-0001`,
      } as never);
    }
    // Ten seconds between readings: the last four digits of the instant come round each time.
    mount('Awa Ndiaye', manualClock(Date.UTC(2026, 11, 14, 10, 0, 0, 0), 10_000));
    const diploma = await screen.findByTestId('carte-diplome');
    expect(diploma.textContent).toContain('Tous les 5 modules ont atteint le seuil de 14/20.');
    const openedReference = () => {
      fireEvent.click(within(diploma).getByText('Ouvrir le diplôme officiel KORVEL'));
      const sheet = screen.getByRole('dialog', { name: 'Titre officiel KORVEL' });
      expect(within(sheet).getByText('DIPLÔME OFFICIEL KORVEL DE FIN DE FORMATION')).toBeTruthy();
      const reference = within(sheet).getByText(/^Réf. : DIPL-QVX-\d{4}$/).textContent;
      fireEvent.click(within(sheet).getByText('Fermer'));
      return reference;
    };
    const references = [openedReference(), openedReference(), openedReference()];
    expect(references[1]).not.toBe(references[0]);
    expect(references[2]).not.toBe(references[1]);
  });
});
