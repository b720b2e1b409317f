import { storedRecord } from './storedRecord';

// Records at the edge of what lists must show whole: amounts in the billions and 60-character names,
// one per module, stored as a save would have stored them.

/** Exactly 60 characters. */
export const LONG_NAME = 'Société Générale d’Import-Export et de Négoce du Kouilou SARL';
const LONG_TEXT = 'Dédouanement express conteneur frigorifique et escorte douane';

/** Table name → records to add to the samples. */
export function bigRecords(date: string): Record<string, Record<string, unknown>[]> {
  return {
    dossiers_transit: [
      storedRecord('big-dossier', {
        numero_dossier: 'DOS-2026-4917',
        date_arrivee: date,
        type_envoi: 'Conteneur 40 pieds (HC)',
        reference_bl: 'MSCUPN2026118834',
        importateur: LONG_NAME,
        regime_douane: 'IM4 — Mise à la consommation',
        valeur_caf: 1_500_000_000,
        date_franchise: date,
        statut: 'Déclaration SYDONIA déposée',
      }),
    ],
    baremes_transit: [
      storedRecord('big-bareme', {
        code_bareme: 'BAR-2026-0907',
        designation: LONG_TEXT,
        categorie: 'BESC / Assurance / Dossier',
        cout_revient: 1_250_000_000,
        prix_unitaire: 2_437_350_000,
        marge_unitaire: 1_187_350_000,
        delai_jours: 12,
        statut: 'Barème actif',
      }),
    ],
    factures_transit: [
      storedRecord('big-facture', {
        numero_facture: 'FAC-2026-4917',
        date_facture: date,
        numero_dossier: 'DOS-2026-4917',
        nom_client: LONG_NAME,
        quantite: 3,
        prix_unitaire: 1_412_450_000,
        montant_total: 4_237_350_000,
        montant_verse: 1_000_000_000,
        reste_a_payer: 3_237_350_000,
        mode_paiement: 'Virement bancaire',
        statut: 'Solde à recouvrer',
      }),
    ],
    repertoire_transit: [
      storedRecord('big-contact', {
        code_contact: 'REP-2026-0917',
        nom_raison_sociale: LONG_NAME,
        categorie_contact: 'Armateur / Consignataire maritime',
        telephone: '+242 06 612 34 56',
        niu_rccm: 'M2026000123456789Z / CG-PNR-01-2026-B12-00917',
        ville_pays: 'Pointe-Noire',
        statut: 'Partenaire actif',
      }),
    ],
    caisse_transit: [
      storedRecord('big-caisse', {
        numero_piece: 'CAI-2026-4917',
        date_operation: date,
        type_operation: 'Loyer bureau / Connexion SYDONIA',
        libelle_operation: `Provision droits et taxes ${LONG_NAME}`,
        mode_paiement: 'Virement bancaire',
        montant_entree: 1_500_000_000,
        montant_sortie: 987_654_321,
        statut: 'Validé',
      }),
    ],
  };
}
