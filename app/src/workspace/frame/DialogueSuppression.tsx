import { Modale } from '../../ui/Modale';

export interface SuppressionEnAttente {
  readonly ids: readonly string[];
  /** Names what goes, shown in bold. */
  readonly texte: string;
}

interface Props {
  suppression: SuppressionEnAttente;
  enCours: boolean;
  onAnnuler: () => void;
  onConfirmer: () => void;
}

export function DialogueSuppression({ suppression, enCours, onAnnuler, onConfirmer }: Props) {
  return (
    <Modale libelle="Confirmer la suppression" onVoile={enCours ? undefined : onAnnuler}>
      <h2>Confirmer la suppression</h2>
      <p>
        Voulez-vous supprimer définitivement <strong>{suppression.texte}</strong> ? Cette opération est
        enregistrée dans le journal d&apos;audit SHA-256.
      </p>
      <div className="korvel-modale-actions">
        <button type="button" className="korvel-btn" onClick={onAnnuler} disabled={enCours}>
          Annuler
        </button>
        <button
          type="button"
          className="korvel-btn korvel-btn-destructif"
          data-testid="confirmer-suppression"
          onClick={onConfirmer}
          disabled={enCours}
        >
          Confirmer la suppression
        </button>
      </div>
    </Modale>
  );
}
