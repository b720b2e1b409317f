// Height of fields and label gap, with a live preview, and the sample records.

import { useState } from 'react';
import type { Account } from '../../../accounts';
import { clearSamples, loadSamples, localStore } from '../../../store';
import { ChoixFichier } from '../../../ui/ChoixFichier';
import { Icone } from '../../../ui/Icone';
import type { OuvertureSauvegarde } from '../../backup/DialogueSauvegarde';
import { FIELD_HEIGHT_BOUNDS, LABEL_GAP_BOUNDS } from '../../preferences/formDisplay';
import { displayPreferences, useDisplayPreferences } from '../../preferences/useDisplayPreferences';
import {
  previewText,
  resetLabel,
  samplesCreatedMessage,
  samplesRemovedMessage,
  sliderLabel,
} from './settingsTexts';

export interface SectionAffichageProps {
  compte: Account;
  onMessage: (message: string) => void;
  onDonneesModifiees: () => Promise<void>;
  onSauvegarde: (ouverture: OuvertureSauvegarde) => void;
}

interface CurseurProps {
  id: string;
  testId: string;
  libelle: string;
  bornes: { min: number; max: number };
  valeur: number;
  onChange: (valeur: number) => void;
}

function Curseur({ id, testId, libelle, bornes, valeur, onChange }: CurseurProps) {
  return (
    <div className="korvel-champ">
      <label htmlFor={id}>{libelle}</label>
      <input
        id={id}
        type="range"
        data-testid={testId}
        min={bornes.min}
        max={bornes.max}
        step={1}
        value={valeur}
        onChange={(e) => onChange(Number(e.target.value))}
      />
    </div>
  );
}

export const BACKUP_FILE_ACCEPT = 'application/json,.json';
export const BACKUP_READ_FAILED = 'Lecture du fichier de sauvegarde impossible.';

export function SectionAffichage({
  compte,
  onMessage,
  onDonneesModifiees,
  onSauvegarde,
}: SectionAffichageProps) {
  const { formulaire, telephone } = useDisplayPreferences();
  const [occupe, setOccupe] = useState(false);

  const samples = async (work: typeof loadSamples, message: (count: number) => string) => {
    setOccupe(true);
    try {
      const count = await work(await localStore(), compte.identifiant);
      onMessage(message(count));
      await onDonneesModifiees();
    } catch (error) {
      onMessage(`Opération impossible : ${error instanceof Error ? error.message : String(error)}`);
    } finally {
      setOccupe(false);
    }
  };

  const restaurer = async (fichier: File) => {
    try {
      onSauvegarde({ mode: 'import', fichier: new Uint8Array(await fichier.arrayBuffer()) });
    } catch {
      onMessage(BACKUP_READ_FAILED);
    }
  };

  return (
    <section className="korvel-carte korvel-parametres-section" id="param-affichage">
      <h2 className="korvel-titre-carte">Affichage des formulaires, sauvegardes chiffrées et exemples</h2>
      <div className="korvel-affichage">
        <div className="korvel-affichage-reglages">
          <Curseur
            id="slider-hauteur"
            testId="slider-hauteur-champs"
            libelle={sliderLabel('Hauteur', formulaire.hauteurChampPx, telephone)}
            bornes={FIELD_HEIGHT_BOUNDS}
            valeur={formulaire.hauteurChampPx}
            onChange={(valeur) =>
              displayPreferences().setFormDisplay({ ...formulaire, hauteurChampPx: valeur })
            }
          />
          <Curseur
            id="slider-espacement"
            testId="slider-espacement-libelle"
            libelle={sliderLabel('Écart libellé', formulaire.espacementLibellePx, telephone)}
            bornes={LABEL_GAP_BOUNDS}
            valeur={formulaire.espacementLibellePx}
            onChange={(valeur) =>
              displayPreferences().setFormDisplay({ ...formulaire, espacementLibellePx: valeur })
            }
          />
        </div>
        <figure className="korvel-affichage-apercu" data-testid="apercu-reglages-form">
          <figcaption>Aperçu immédiat (mémorisé pour votre compte)</figcaption>
          <div className="korvel-champ">
            <label htmlFor="apercu-champ">Exemple de libellé</label>
            <input id="apercu-champ" readOnly value={previewText(telephone)} />
          </div>
        </figure>
      </div>
      <div className="korvel-parametres-boutons">
        <button
          type="button"
          className="korvel-btn"
          data-testid="btn-reset-reglages-form"
          onClick={() => displayPreferences().resetFormDisplay()}
        >
          <Icone nom="actualiser" />
          {resetLabel(telephone)}
        </button>
        <button
          type="button"
          className="korvel-btn"
          data-testid="btn-exporter-sauvegarde"
          onClick={() => onSauvegarde({ mode: 'export' })}
        >
          <Icone nom="sauvegarde" />
          Exporter sauvegarde AES-256-GCM
        </button>
        <ChoixFichier
          accept={BACKUP_FILE_ACCEPT}
          testId="btn-restaurer-sauvegarde"
          onFichier={(fichier) => void restaurer(fichier)}
        >
          <Icone nom="importer" />
          Restaurer sauvegarde
        </ChoixFichier>
        <button
          type="button"
          className="korvel-btn"
          data-testid="btn-generer-exemples"
          disabled={occupe}
          onClick={() => void samples(loadSamples, samplesCreatedMessage)}
        >
          <Icone nom="importer" />
          Générer des exemples
        </button>
        <button
          type="button"
          className="korvel-btn korvel-btn-destructif"
          data-testid="btn-effacer-exemples"
          disabled={occupe}
          onClick={() => void samples(clearSamples, samplesRemovedMessage)}
        >
          <Icone nom="supprimer" />
          Effacer les exemples
        </button>
      </div>
    </section>
  );
}
