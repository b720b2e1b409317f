// Width profile of a field: a first guess at how wide its value runs, read from its type, its key and
// its label. The word lists cover the vocabularies of every catalogue this form may be generated from.

import type { FieldDefinition } from '../../../catalogue';

export type WidthProfile = 'pleine_largeur' | 'compact' | 'modere' | 'genereux' | 'etendu';

export interface ProfiledField {
  readonly profil: WidthProfile;
  readonly poidsBase: number;
}

type PlannedField = Pick<FieldDefinition, 'cle' | 'libelle' | 'type' | 'court' | 'options'>;

// Without the `u` flag, `\b` only treats ASCII letters, digits and `_` as word characters, and `i`
// still folds accented letters: both are what these tests need.
const LONG_TEXT_WORDS =
  /(observations?|commentaires?|remarques?|notes?_?long|description_?long|protocole|programme_?detail|consignes|bibliographie)/i;
const SMALL_NUMBER_KEY =
  /^(age|coefficient|coef|credits?(_ects|_valides)?|seuil(_alerte|_mini)?|nb_[a-z0-9_]+|nombre_[a-z0-9_]+|quantite(_stock)?|qte|effectif(_presents)?|nouveaux_visiteurs|taille_foyer|duree(_jours|_minutes)?|heures(_prevues)?|temps_compose|note(_obtenue|_visee)?|taux|pourcent(age)?|rang|etage|places|chambres|pax|score|code_postal|cp)$/i;
const AGE_LABEL = /\b[âa]ge\b/i;
const LARGE_NUMBER_WORDS =
  /(kilometr|compteur|annee|surface|superficie|montant|prix|cout|valeur|budget|solde|reste|verse|attendu|salaire|loyer|taxe)/i;
const PERSON_OR_SUBJECT_WORDS =
  /(nom_complet|nom_prenom|client_nom|patient_nom|conducteur_nom|nom_patient|nom_client|nom_fidele|nom_organisme|nom_structure|signataire_nom|chauffeur|beneficiaire|employe|salarie|fidele|responsable|prescripteur|enseignant|designation|intitule|libelle|motif|sujet|theme|objet|formation|matiere|medicament|article|prestation|evenement|email|courriel)/i;
const FULL_NAME_LABEL = /\bnom\s+complet\b/i;
const PLACE_WORDS =
  /(adresse|rue|avenue|boulevard|voie|lieu|emplacement|etablissement|universite|centre|organisme|prestataire|fournisseur|grossiste|bailleur|compagnie|hotel|destination|consulat|departement|ministere|classe_therapeutique|categorie|rubrique|poste|volet|bloc|service|guichet|chapitre|procedure|itineraire|trajet|bien|logement|immeuble|fonction|signataire_fonction|mutuelle|entite)/i;
const ADDRESS_LABEL = /\badresse\b/i;
const CODE_KEY = /^(code|ref|reference|numero|num|matricule)(_|$)/i;
const SHORT_VALUE_WORDS =
  /(ville|commune|localite|quartier|cellule|pays|zone|telephone|tel|whatsapp|date|statut|etat|mode_|sens|type_|session|serie|niveau|salle|amphi|rayon|creneau|plaque|immatriculation|lot|code|ref|reference|numero|num|matricule|civilite|sexe|genre|pin|identifiant|kilometr|surface|superficie)/i;
const TOWN_OR_TELEPHONE_LABEL = /\b(ville|commune|localit[ée]|t[ée]l[ée]phone)\b/i;

const LONG_OPTION_LENGTH = 24;

const PROFILES: Readonly<Record<WidthProfile, ProfiledField>> = {
  pleine_largeur: { profil: 'pleine_largeur', poidsBase: 100 },
  compact: { profil: 'compact', poidsBase: 10 },
  modere: { profil: 'modere', poidsBase: 20 },
  genereux: { profil: 'genereux', poidsBase: 30 },
  etendu: { profil: 'etendu', poidsBase: 40 },
};

function longestOption(options: readonly string[] | undefined): number {
  return Math.max(0, ...(options ?? []).map((option) => Array.from(option).length));
}

/** The first rule that applies gives the profile; the order of the rules is the point. */
export function widthProfile(field: PlannedField): ProfiledField {
  const key = field.cle;
  const label = field.libelle;
  if (field.type === 'textarea' || LONG_TEXT_WORDS.test(key)) return PROFILES.pleine_largeur;
  if (SMALL_NUMBER_KEY.test(key) || AGE_LABEL.test(label)) return PROFILES.compact;
  if ((field.type === 'entier' || field.type === 'decimal') && !LARGE_NUMBER_WORDS.test(key)) {
    return PROFILES.compact;
  }
  if (['date', 'montant', 'calcule', 'statut', 'booleen'].includes(field.type)) return PROFILES.modere;
  // The quick-creation button beside it takes 50 px: at a code's width the chosen number would be cut.
  if (field.type === 'reference') return PROFILES.genereux;
  if (CODE_KEY.test(key)) return PROFILES.modere;
  if (field.type === 'select') {
    const generous = longestOption(field.options) > LONG_OPTION_LENGTH || PLACE_WORDS.test(key);
    return generous ? PROFILES.genereux : PROFILES.modere;
  }
  if (PERSON_OR_SUBJECT_WORDS.test(key) || FULL_NAME_LABEL.test(label)) return PROFILES.etendu;
  if (PLACE_WORDS.test(key) || ADDRESS_LABEL.test(label)) return PROFILES.genereux;
  if (SHORT_VALUE_WORDS.test(key) || TOWN_OR_TELEPHONE_LABEL.test(label)) return PROFILES.modere;
  if (field.court) return PROFILES.modere;
  return PROFILES.genereux;
}
