// The five questions of a module's evaluation, generated from its definition: what it manages, one of
// its fields, its document, where training data goes, and how to work without the application at hand.

import type { ModuleDefinition } from '../catalogue';

export interface Question {
  readonly id: string;
  readonly enonce: string;
  /** Answer texts, shown in this order. */
  readonly options: readonly string[];
  /** Position of the correct answer in `options`, from 0. */
  readonly bonneIndex: number;
}

export const QUESTION_COUNT = 5;

/** The label of the first required field, else of the first field, else "Référence". */
function fieldOfTheForm(module: ModuleDefinition): string {
  const field = module.champs.find((champ) => champ.obligatoire === true) ?? module.champs[0];
  return field?.libelle ?? 'Référence';
}

function documentOfTheModule(module: ModuleDefinition): string {
  return module.documents[0]?.nom ?? `Document ${module.nom} A4`;
}

export function evaluationQuestions(module: ModuleDefinition): Question[] {
  return [
    {
      id: 'q1',
      enonce: `Quel objet métier principal gère le module « ${module.nom} » ?`,
      options: [module.objetCentral, 'Un compte cloud distant', "Un réglage d'imprimante système"],
      bonneIndex: 0,
    },
    {
      id: 'q2',
      enonce: `Lequel de ces champs appartient au formulaire du module « ${module.nom} » ?`,
      options: ['Clé API distante', fieldOfTheForm(module), 'Mot de passe serveur'],
      bonneIndex: 1,
    },
    {
      id: 'q3',
      enonce: "Quel document officiel ce module permet-il d'éditer ?",
      options: ['Aucun document', documentOfTheModule(module), 'Une page web externe'],
      bonneIndex: 1,
    },
    {
      id: 'q4',
      enonce: 'Où sont enregistrées vos données saisies en mode formation ?',
      options: [
        "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
        "Elles remplacent définitivement les données réelles de l'entreprise",
        'Sur un serveur externe sur Internet',
      ],
      bonneIndex: 0,
    },
    {
      id: 'q5',
      enonce: "Comment utiliser l'application sur le terrain en cas de coupure ou de saisie papier ?",
      options: [
        'Attendre une connexion Internet obligatoire',
        "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
        'Supprimer la base locale avant chaque saisie',
      ],
      bonneIndex: 1,
    },
  ];
}
