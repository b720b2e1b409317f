// The audit screen: the newest journal entries as they were when the screen opened, and a check of
// the whole chain on request.

import { useEffect, useState } from 'react';
import { latestEntries, localStore, verifyChain } from '../../../store';
import type { JournalEntry } from '../../../store';
import { Icone } from '../../../ui/Icone';
import { AUDIT_LIST_SIZE, auditTime, shortDigest, verificationMessage } from './journalFormat';
import './journal.css';

export interface EcranJournalProps {
  /** Outcome of the last verification, kept by the shell across visits. */
  resultat: string;
  onResultat: (message: string) => void;
}

export function EcranJournal({ resultat, onResultat }: EcranJournalProps) {
  const [entrees, setEntrees] = useState<JournalEntry[]>([]);
  const [verification, setVerification] = useState(false);

  useEffect(() => {
    let active = true;
    void localStore()
      .then((store) => latestEntries(store, AUDIT_LIST_SIZE))
      .then((latest) => {
        if (active) setEntrees(latest);
      });
    return () => {
      active = false;
    };
  }, []);

  const verifier = async () => {
    setVerification(true);
    try {
      onResultat(verificationMessage(await verifyChain(await localStore())));
    } finally {
      setVerification(false);
    }
  };

  return (
    <section className="korvel-carte korvel-journal" data-testid="ecran-journal">
      <div className="korvel-ecran-titre">
        <h1>
          Journal d'audit chaîné <span className="korvel-insecable">(SHA-256)</span>
        </h1>
        <button
          type="button"
          className="korvel-btn korvel-btn-primaire"
          data-testid="btn-verifier-journal"
          disabled={verification}
          onClick={() => void verifier()}
        >
          <Icone nom="check" />
          <span>
            Vérifier l'intégrité <span className="korvel-insecable">SHA-256</span>
          </span>
        </button>
      </div>
      {resultat ? (
        <p className="korvel-message" data-testid="resultat-journal" role="status">
          <span>{resultat}</span>
        </p>
      ) : null}
      <div className="korvel-journal-defilement">
        <table className="korvel-tableau korvel-journal-tableau" data-testid="table-journal">
          <thead>
            <tr>
              <th>Horodatage UTC</th>
              <th>Utilisateur</th>
              <th>Action</th>
              <th>Cible</th>
              <th>Empreinte</th>
            </tr>
          </thead>
          <tbody>
            {entrees.map((entree) => (
              <tr key={entree.id}>
                <td className="korvel-journal-date">{auditTime(entree.horodatage)}</td>
                <td>{entree.utilisateur}</td>
                <td>
                  <span className="korvel-journal-action">{entree.action}</span>
                </td>
                <td className="korvel-journal-cible">{entree.cible}</td>
                <td className="korvel-monospace">{shortDigest(entree.hash_courant)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
