// The encrypted backup dialog: the passphrase, then the export or the restore. While the key is
// derived the dialog says so; closing it then (Annuler, Back) stops the work before anything is
// written.

import { useEffect, useRef, useState } from 'react';
import type { FormEvent } from 'react';
import { localStore } from '../../store';
import type { RestoreResult, SealStep } from '../../store';
import { Modale } from '../../ui/Modale';
import { submitExport, submitImport } from './backupSubmit';
import type { BackupMode } from './backupSubmit';
import './sauvegarde.css';

export interface OuvertureSauvegarde {
  readonly mode: BackupMode;
  /**
   * In import mode, the whole chosen file, as bytes: a large backup is longer than the longest
   * string a browser can hold.
   */
  readonly fichier?: Uint8Array;
}

export interface DialogueSauvegardeProps {
  readonly ouverture: OuvertureSauvegarde;
  readonly structure: unknown;
  /** The signed-in account's identifier, the restore's journal user. */
  readonly identifiant: string | undefined;
  readonly onFermer: () => void;
  /** The work is done: the dialog closes with this message (and, after a restore, what it replaced). */
  readonly onTerminee: (message: string, restauration?: RestoreResult) => void;
}

const TEXTES = {
  export: { titre: 'Exporter une sauvegarde chiffrée', bouton: 'Chiffrer et enregistrer' },
  import: { titre: 'Restaurer une sauvegarde chiffrée', bouton: 'Déchiffrer et restaurer' },
} as const;

const ETAPES: Record<SealStep, string> = {
  derivation: 'Dérivation de la clé (600 000 itérations)…',
  chiffrement: 'Chiffrement et enregistrement du fichier…',
  dechiffrement: 'Déchiffrement et restauration des données…',
};

export function DialogueSauvegarde({
  ouverture,
  structure,
  identifiant,
  onFermer,
  onTerminee,
}: DialogueSauvegardeProps) {
  const [phrase, setPhrase] = useState('');
  const [erreur, setErreur] = useState('');
  const [etape, setEtape] = useState<SealStep | null>(null);
  const travail = useRef<AbortController | null>(null);

  // Closing the dialog, whatever closes it, stops the work in progress.
  useEffect(() => () => travail.current?.abort(), []);

  const soumettre = async (event: FormEvent) => {
    event.preventDefault();
    if (travail.current) return;
    const controle = new AbortController();
    travail.current = controle;
    try {
      const context = { store: await localStore(), signal: controle.signal, onStep: setEtape };
      const issue =
        ouverture.mode === 'export'
          ? await submitExport(context, phrase, structure)
          : await submitImport(context, phrase, ouverture.fichier ?? new Uint8Array(0), identifiant);
      if (controle.signal.aborted || issue.type === 'abandonnee') return;
      if (issue.type === 'erreur') setErreur(issue.erreur);
      else onTerminee(issue.message, issue.restauration);
    } finally {
      if (!controle.signal.aborted) {
        travail.current = null;
        setEtape(null);
      }
    }
  };

  const textes = TEXTES[ouverture.mode];
  const occupe = etape !== null;
  return (
    <Modale libelle="Sauvegarde chiffrée AES-256-GCM" testId="modal-sauvegarde" className="korvel-sauvegarde">
      <form onSubmit={(event) => void soumettre(event)} aria-busy={occupe}>
        <h2>{textes.titre}</h2>
        <p className="korvel-sauvegarde-texte">
          Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase
          secrète.
        </p>
        <div className="korvel-champ">
          <label htmlFor="phrase-sauvegarde">Phrase secrète *</label>
          <input
            id="phrase-sauvegarde"
            type="password"
            data-testid="input-phrase-sauvegarde"
            placeholder="6 caractères minimum"
            autoComplete="off"
            autoFocus
            disabled={occupe}
            value={phrase}
            onChange={(event) => {
              setPhrase(event.target.value);
              setErreur('');
            }}
          />
        </div>
        {erreur ? (
          <p className="korvel-erreur korvel-sauvegarde-erreur" role="alert" data-testid="erreur-sauvegarde">
            {erreur}
          </p>
        ) : null}
        {etape ? (
          <div className="korvel-sauvegarde-progression" role="status" data-testid="progression-sauvegarde">
            <span className="korvel-sauvegarde-barre" aria-hidden="true" />
            <span>{ETAPES[etape]}</span>
          </div>
        ) : null}
        <div className="korvel-modale-actions">
          <button type="button" className="korvel-btn" onClick={onFermer}>
            Annuler
          </button>
          <button
            type="submit"
            className="korvel-btn korvel-btn-primaire"
            data-testid="confirmer-sauvegarde"
            disabled={occupe}
          >
            {textes.bouton}
          </button>
        </div>
      </form>
    </Modale>
  );
}
