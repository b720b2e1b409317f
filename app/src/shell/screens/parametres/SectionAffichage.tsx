// Height of fields and label gap, with a live preview, and the sample records.

import { useState } from 'react';
import type { Account } from '../../../accounts';
import { clearSamples, loadSamples, localStore } from '../../../store';
import { Icone } from '../../../ui/Icone';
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
}

export function SectionAffichage({ compte, onMessage, onDonneesModifiees }: SectionAffichageProps) {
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

  return (
    <section className="korvel-carte korvel-parametres-section" id="param-affichage">
      <h2 className="korvel-titre-carte">Affichage des formulaires, sauvegardes chiffrées et exemples</h2>
      <div className="korvel-affichage">
        <div className="korvel-affichage-reglages">
          <div className="korvel-champ">
            <label htmlFor="slider-hauteur">
              {sliderLabel('Hauteur', formulaire.hauteurChampPx, telephone)}
            </label>
            <input
              id="slider-hauteur"
              type="range"
              data-testid="slider-hauteur-champs"
              min={FIELD_HEIGHT_BOUNDS.min}
              max={FIELD_HEIGHT_BOUNDS.max}
              step={1}
              value={formulaire.hauteurChampPx}
              onChange={(e) =>
                displayPreferences().setFormDisplay({ ...formulaire, hauteurChampPx: Number(e.target.value) })
              }
            />
          </div>
          <div className="korvel-champ">
            <label htmlFor="slider-espacement">
              {sliderLabel('Écart libellé', formulaire.espacementLibellePx, telephone)}
            </label>
            <input
              id="slider-espacement"
              type="range"
              data-testid="slider-espacement-libelle"
              min={LABEL_GAP_BOUNDS.min}
              max={LABEL_GAP_BOUNDS.max}
              step={1}
              value={formulaire.espacementLibellePx}
              onChange={(e) =>
                displayPreferences().setFormDisplay({
                  ...formulaire,
                  espacementLibellePx: Number(e.target.value),
                })
              }
            />
          </div>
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
