import { Modale } from '../../ui/Modale';
import { useEspace } from '../state/espace';

export function DialogueSuppression() {
  const { etat, envoyer } = useEspace();
  const suppression = etat.suppression;
  if (!suppression) return null;
  const annuler = () => envoyer({ type: 'annuler-suppression' });
  return (
    <Modale libelle="Confirmer la suppression" onVoile={suppression.enCours ? undefined : annuler}>
      <h2>Confirmer la suppression</h2>
      <p>
        Voulez-vous supprimer définitivement <strong>{suppression.texte}</strong> ? Cette opération est
        enregistrée dans le journal d&apos;audit SHA-256.
      </p>
      <div className="korvel-modale-actions">
        <button type="button" className="korvel-btn" onClick={annuler} disabled={suppression.enCours}>
          Annuler
        </button>
        <button
          type="button"
          className="korvel-btn korvel-btn-destructif"
          data-testid="confirmer-suppression"
          onClick={() => envoyer({ type: 'confirmer-suppression' })}
          disabled={suppression.enCours}
        >
          Confirmer la suppression
        </button>
      </div>
    </Modale>
  );
}
