// Offline help: getting started, then one tab per module with its four steps.

import { useState } from 'react';
import { application, EDITEUR } from '../../../catalogue';
import type { ModuleDefinition } from '../../../catalogue';
import { Icone } from '../../../ui/Icone';
import { shortName } from '../../menus/menuEntries';
import { fieldsToFill, mainDocumentName } from './helpContent';
import './aide.css';

export interface EcranAideProps {
  modules: readonly ModuleDefinition[];
  onOuvrirModule: (moduleId: string) => void;
  /** Absent while this build has no training screen. */
  onOuvrirFormation?: () => void;
}

const PRISE_EN_MAIN = 'prise-en-main';

export function EcranAide({ modules, onOuvrirModule, onOuvrirFormation }: EcranAideProps) {
  const [onglet, setOnglet] = useState(PRISE_EN_MAIN);
  const module = modules.find((candidate) => candidate.id === onglet);

  return (
    <div className="korvel-aide" data-testid="ecran-aide">
      <div className="korvel-ecran-titre">
        <div>
          <h1>Aide interactive hors ligne — {application.nom}</h1>
          <p className="korvel-texte-discret">
            Guide pas-à-pas disponible sans Internet · Assistance WhatsApp :{' '}
            <strong className="korvel-insecable">{EDITEUR.telephoneSupport}</strong>
          </p>
        </div>
        {onOuvrirFormation ? (
          <button
            type="button"
            className="korvel-btn korvel-btn-primaire"
            data-testid="btn-ouvrir-formation"
            onClick={onOuvrirFormation}
          >
            <Icone nom="formation" />
            Ouvrir la Formation
          </button>
        ) : null}
      </div>

      <div className="korvel-aide-onglets" role="tablist">
        {[
          { id: PRISE_EN_MAIN, libelle: 'Prise en main', icone: '' },
          ...modules.map((m) => ({ id: m.id, libelle: shortName(m), icone: m.icone })),
        ].map((tab) => (
          <button
            key={tab.id}
            type="button"
            role="tab"
            aria-selected={onglet === tab.id}
            className={`korvel-btn${onglet === tab.id ? ' korvel-btn-primaire' : ''}`}
            data-testid={`aide-onglet-${tab.id}`}
            onClick={() => setOnglet(tab.id)}
          >
            {tab.icone ? <Icone nom={tab.icone} /> : null}
            {tab.libelle}
          </button>
        ))}
      </div>

      {module ? (
        <AideModule module={module} onOuvrir={() => onOuvrirModule(module.id)} />
      ) : (
        <div className="korvel-aide-cartes">
          <section className="korvel-carte">
            <h2 className="korvel-titre-carte">1. Travail 100 % hors ligne et données locales</h2>
            <p>
              Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet
              n'est requise pour saisir, rechercher, filtrer, imprimer ou exporter vos documents PDF et CSV.
            </p>
          </section>
          <section className="korvel-carte">
            <h2 className="korvel-titre-carte">2. Sauvegardes chiffrées et sécurité</h2>
            <p>
              Dans <strong>Paramètres</strong>, exportez régulièrement une sauvegarde chiffrée AES-256-GCM
              protégée par votre phrase secrète. Verrouillez votre session en un clic avec le bouton cadenas
              dans la barre supérieure.
            </p>
          </section>
        </div>
      )}
    </div>
  );
}

function AideModule({ module, onOuvrir }: { module: ModuleDefinition; onOuvrir: () => void }) {
  return (
    <section className="korvel-carte korvel-aide-module" data-testid="aide-module">
      <h2 className="korvel-titre-carte">Module : {module.nom}</h2>
      <p>
        Objet géré : <strong>{module.objetCentral}</strong> · Document associé :{' '}
        <strong>{mainDocumentName(module)}</strong>.
      </p>
      <ol className="korvel-aide-etapes">
        <li>
          Touchez le bouton carré <strong>« + »</strong> en haut à droite de la liste pour ouvrir le
          formulaire de création.
        </li>
        <li>
          Renseignez les champs obligatoires : <strong>{fieldsToFill(module)}</strong>.
        </li>
        <li>
          Cliquez sur <strong>Ouvrir</strong> sur n'importe quelle ligne pour consulter la fiche complète,
          modifier, partager sur WhatsApp, afficher l'<strong>Aperçu A4</strong>, <strong>Imprimer</strong> ou{' '}
          <strong>Exporter en PDF</strong>.
        </li>
        <li>
          Utilisez <strong>Fiche vierge</strong> pour imprimer un relevé papier à remplir sur le terrain puis
          reporter sans doublon, ou <strong>CSV</strong> pour exporter / importer vos tableaux.
        </li>
      </ol>
      <button
        type="button"
        className="korvel-btn korvel-btn-primaire"
        data-testid="aide-ouvrir-module"
        onClick={onOuvrir}
      >
        <Icone nom={module.icone} />
        Ouvrir {module.nom}
      </button>
    </section>
  );
}
