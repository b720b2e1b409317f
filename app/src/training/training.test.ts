import { describe, expect, it } from 'vitest';
import { catalogue, findModule } from '../catalogue';
import type { ModuleDefinition } from '../catalogue';
import { diplomaRequest, moduleCertificateRequest } from './certificates';
import { MISSING_ANSWERS_MESSAGE, gradeAttempt } from './grading';
import type { Answers, Attempt } from './grading';
import { badgeOf, learnerProgress, passedCount } from './progress';
import type { ModuleProgress } from './progress';
import { evaluationQuestions } from './questions';
import type { Question } from './questions';

describe('evaluation generator', () => {
  const expected: Record<string, { objet: string; champ: string; document: string }> = {
    module1: {
      objet: 'Dossier transit',
      champ: 'N° dossier transit',
      document: 'Fiche officielle de suivi dossier transit et formalités douanières A4',
    },
    module2: {
      objet: 'Barème / Prestation',
      champ: 'Code barème',
      document: 'Barème officiel des honoraires HAD et frais de transit A4',
    },
    module3: {
      objet: 'Facture / Débours',
      champ: 'N° facture / note débours',
      document: 'Facture définitive HAD et relevé des débours douaniers A4',
    },
    module4: {
      objet: 'Client / Partenaire',
      champ: 'Code fiche',
      document: 'Répertoire officiel importateurs, armateurs et mandats A4',
    },
    module5: {
      objet: 'Opération caisse',
      champ: 'N° pièce / quittance',
      document: 'Journal de caisse transit, débours quittances et résultat A4',
    },
  };

  it.each(catalogue.map((module) => [module.id, module] as const))(
    '%s: five questions in order, the right answer where its index says',
    (id, module) => {
      const questions = evaluationQuestions(module);
      const want = expected[id]!;
      expect(questions.map((question) => question.id)).toEqual(['q1', 'q2', 'q3', 'q4', 'q5']);
      expect(questions.map((question) => question.enonce)).toEqual([
        `Quel objet métier principal gère le module « ${module.nom} » ?`,
        `Lequel de ces champs appartient au formulaire du module « ${module.nom} » ?`,
        "Quel document officiel ce module permet-il d'éditer ?",
        'Où sont enregistrées vos données saisies en mode formation ?',
        "Comment utiliser l'application sur le terrain en cas de coupure ou de saisie papier ?",
      ]);
      expect(questions.map((question) => question.options)).toEqual([
        [want.objet, 'Un compte cloud distant', "Un réglage d'imprimante système"],
        ['Clé API distante', want.champ, 'Mot de passe serveur'],
        ['Aucun document', want.document, 'Une page web externe'],
        [
          "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
          "Elles remplacent définitivement les données réelles de l'entreprise",
          'Sur un serveur externe sur Internet',
        ],
        [
          'Attendre une connexion Internet obligatoire',
          "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
          'Supprimer la base locale avant chaque saisie',
        ],
      ]);
      expect(questions.map((question) => question.options[question.bonneIndex])).toEqual([
        want.objet,
        want.champ,
        want.document,
        "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
        "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
      ]);
    },
  );

  it('falls back to the first field, then to "Référence", and names a missing document after the module', () => {
    const base = findModule('module1');
    const noRequired: ModuleDefinition = {
      ...base,
      champs: base.champs.map((champ) => ({ ...champ, obligatoire: false })),
      documents: [],
    };
    const empty: ModuleDefinition = { ...base, champs: [], documents: [] };
    expect(evaluationQuestions(noRequired)[1]?.options[1]).toBe(base.champs[0]?.libelle);
    expect(evaluationQuestions(empty)[1]?.options[1]).toBe('Référence');
    expect(evaluationQuestions(empty)[2]?.options[1]).toBe(`Document ${base.nom} A4`);
  });
});

const module1 = findModule('module1');
const questions = evaluationQuestions(module1);

/** Answers with exactly `correct` right ones, the first questions answered right. */
function answersWith(correct: number, list: readonly Question[] = questions): Answers {
  return Object.fromEntries(
    list.map((question, index) => [
      question.id,
      index < correct ? question.bonneIndex : (question.bonneIndex + 1) % question.options.length,
    ]),
  );
}

function attempt(correct: number, precedent: ModuleProgress | undefined, maintenant: Date): Attempt {
  return {
    module: module1,
    apprenant: 'Awa Ndiaye',
    questions,
    reponses: answersWith(correct),
    precedent,
    codeCourt: 'QVX',
    maintenant,
  };
}

function graded(correct: number, precedent: ModuleProgress | undefined, maintenant: Date) {
  const result = gradeAttempt(attempt(correct, precedent, maintenant));
  if (!result.complete) throw new Error(result.message);
  return result;
}

describe('grading', () => {
  const first = new Date(2026, 11, 2, 9, 30, 0, 4410);
  const second = new Date(2026, 11, 5, 16, 0, 0, 777);
  const third = new Date(2027, 0, 20, 8, 0, 0, 123);

  it('refuses an evaluation with a missing answer', () => {
    const partial = Object.fromEntries(Object.entries(answersWith(5)).filter(([id]) => id !== 'q3'));
    expect(gradeAttempt({ ...attempt(5, undefined, first), reponses: partial })).toEqual({
      complete: false,
      message: MISSING_ANSWERS_MESSAGE,
    });
  });

  it('3 correct give 12/20 to retake; 4 later give 16/20, passed, with the first attempt’s reference', () => {
    const failed = graded(3, undefined, first);
    expect(failed.score).toBe(12);
    expect(failed.message).toBe(
      'Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.',
    );
    expect(failed.entree).toEqual({
      id: 'Awa Ndiaye::module1',
      apprenant_id: 'Awa Ndiaye',
      module_id: 'module1',
      etat: 'en_cours',
      note: 12,
      reference: `CERT-QVX-MODULE1-${String(first.getTime()).slice(-4)}`,
    });
    expect(badgeOf(failed.entree.note)).toEqual({ texte: 'À reprendre', ton: 'orange' });

    const passed = graded(4, failed.entree, second);
    expect(passed.score).toBe(16);
    expect(passed.message).toBe(
      `Évaluation réussie pour « ${module1.nom} » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !`,
    );
    expect(passed.entree).toMatchObject({
      etat: 'reussi',
      note: 16,
      date_reussite: '05/12/2026',
      date_delivrance: '05/12/2026',
      reference: failed.entree.reference,
    });
    expect(badgeOf(passed.entree.note)).toEqual({ texte: 'Réussi', ton: 'vert' });
  });

  it('after 20/20, one correct answer reports 4/20 but keeps 20 and the first dates', () => {
    const best = graded(5, undefined, first);
    expect(best.entree).toMatchObject({ note: 20, date_reussite: '02/12/2026', etat: 'reussi' });
    const worse = graded(1, best.entree, third);
    expect(worse.score).toBe(4);
    expect(worse.bonnes).toBe(1);
    expect(worse.message).toBe(
      'Note obtenue : 4/20 (1/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.',
    );
    expect(worse.entree).toEqual(best.entree);
  });

  it.each([
    [0, 0],
    [2, 8],
    [5, 20],
  ])('%i correct answers score %i', (correct, score) => {
    expect(graded(correct, undefined, first).score).toBe(score);
  });
});

describe('learner progress', () => {
  const entries: unknown[] = [
    {
      id: 'Awa Ndiaye::module1',
      apprenant_id: 'Awa Ndiaye',
      module_id: 'module1',
      note: 16,
      reference: 'R1',
    },
    { id: 'Paul::module1', apprenant_id: 'Paul', module_id: 'module1', note: 20 },
    { id: 'x', apprenant_id: 'Awa Ndiaye', module_id: 2, note: 20 },
    { id: '42::module2', apprenant_id: 42, module_id: 'module2', note: 8 },
    {
      id: 'Awa Ndiaye::module3',
      apprenant_id: 'Awa Ndiaye',
      module_id: 'module3',
      note: '18',
      date_reussite: 5,
    },
    null,
  ];

  it('keeps the learner’s entries with a textual module, and only the fields of the right type', () => {
    expect(learnerProgress(entries, 'Awa Ndiaye')).toEqual({
      module1: { note: 16, reference: 'R1' },
      module3: {},
    });
    expect(learnerProgress(entries, '42')).toEqual({ module2: { note: 8 } });
  });

  it('counts the passed modules and badges a module never evaluated "À commencer"', () => {
    const progress = learnerProgress(entries, 'Paul');
    expect(passedCount(progress, ['module1', 'module2'])).toBe(1);
    expect(badgeOf(progress.module2?.note)).toEqual({ texte: 'À commencer', ton: 'orange' });
  });
});

describe('certificate requests', () => {
  const now = new Date(2026, 11, 14, 10, 0, 0, 381);

  it('a module certificate takes the stored progress, else 16, today and a reference without digits', () => {
    expect(
      moduleCertificateRequest(
        module1,
        {
          note: 20,
          date_reussite: '02/12/2026',
          date_delivrance: '03/12/2026',
          reference: 'CERT-QVX-MODULE1-4410',
        },
        'Awa Ndiaye',
        'QVX',
        now,
      ),
    ).toEqual({
      typeTitre: 'certificat',
      apprenant: 'Awa Ndiaye',
      moduleNom: module1.nom,
      note: 20,
      reference: 'CERT-QVX-MODULE1-4410',
      dateReussite: '02/12/2026',
      dateDelivrance: '03/12/2026',
    });
    expect(moduleCertificateRequest(module1, undefined, 'Awa Ndiaye', 'QVX', now)).toMatchObject({
      note: 16,
      reference: 'CERT-QVX-MODULE1',
      dateReussite: '14/12/2026',
      dateDelivrance: '14/12/2026',
    });
  });

  it('the diploma reference changes at each opening, also ten seconds later when the digits come round', () => {
    const first = diplomaRequest('Awa Ndiaye', 'QVX', now);
    expect(first).toEqual({
      typeTitre: 'diplome',
      apprenant: 'Awa Ndiaye',
      reference: `DIPL-QVX-${String(now.getTime()).slice(-4)}`,
      dateReussite: '14/12/2026',
      dateDelivrance: '14/12/2026',
    });
    const later = diplomaRequest('Awa Ndiaye', 'QVX', new Date(now.getTime() + 2345), first.reference);
    const sameDigits = diplomaRequest('Awa Ndiaye', 'QVX', new Date(now.getTime() + 10_000), first.reference);
    expect(later.reference).not.toBe(first.reference);
    expect(sameDigits.reference).not.toBe(first.reference);
    expect(sameDigits.reference).toMatch(/^DIPL-QVX-\d{4}$/);
  });
});
