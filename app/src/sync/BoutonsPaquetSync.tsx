// The team screen's two package buttons: export this device's records and deletions as a package, and
// import another device's. Both report in the screen's message line; conflicts go to the conflict list.

import { useState } from 'react';
import { application } from '../catalogue';
import { handOffFile } from '../platform/fileHandOff';
import type { FichierEnOctets, ResultatFichier } from '../platform/fileHandOff';
import { localStore } from '../store';
import type { Conflit } from '../team/conflicts';
import { ChoixFichier } from '../ui/ChoixFichier';
import { Icone } from '../ui/Icone';
import { deviceIdentifier } from './deviceIdentifier';
import { INVALID_PACKAGE, exportMessage, importMessage } from './packageMessages';
import { exportPackage, importPackage } from './packageStore';
import { PACKAGE_MEDIA_TYPE } from './syncPackage';
import './paquetSync.css';

export interface BoutonsPaquetSyncProps {
  /** The signed-in account's identifier ("proprietaire" when none), the user of the deletions. */
  readonly utilisateur: string;
  readonly onMessage: (message: string) => void;
  readonly onConflits: (conflits: readonly Conflit[]) => void;
  /** Records changed: the home counts are recounted. */
  readonly onDonneesModifiees: () => void;
  readonly remettreFichier?: (fichier: FichierEnOctets) => Promise<ResultatFichier>;
}

const defaultHandOff = (fichier: FichierEnOctets) => handOffFile(fichier, application);

export function BoutonsPaquetSync({
  utilisateur,
  onMessage,
  onConflits,
  onDonneesModifiees,
  remettreFichier = defaultHandOff,
}: BoutonsPaquetSyncProps) {
  const [occupe, setOccupe] = useState(false);

  const occuper = async (travail: () => Promise<void>) => {
    setOccupe(true);
    try {
      await travail();
    } finally {
      setOccupe(false);
    }
  };

  const exporter = () =>
    occuper(async () => {
      try {
        const paquet = await exportPackage(await localStore(), deviceIdentifier());
        const remise = await remettreFichier({
          nomFichier: paquet.nomFichier,
          typeMedia: PACKAGE_MEDIA_TYPE,
          // As bytes: the host's command gets their base64, a download takes them as they are.
          octets: new TextEncoder().encode(paquet.texte),
          ouvrirApres: false,
        });
        onMessage(exportMessage(paquet.tombstones, remise));
      } catch (error) {
        onMessage(`Export du paquet impossible : ${error instanceof Error ? error.message : String(error)}`);
      }
    });

  const importer = (fichier: File) =>
    occuper(async () => {
      try {
        const resultat = await importPackage(await localStore(), await fichier.text(), utilisateur);
        onConflits(resultat.conflits);
        onMessage(importMessage({ ...resultat, conflits: resultat.conflits.length }));
      } catch {
        onMessage(INVALID_PACKAGE);
      } finally {
        // What was applied before a failure stays applied, so the counts are redone either way.
        onDonneesModifiees();
      }
    });

  return (
    <div className="korvel-paquet-sync">
      <button
        type="button"
        className="korvel-btn"
        data-testid="btn-exporter-paquet-sync"
        disabled={occupe}
        onClick={() => void exporter()}
      >
        <Icone nom="exporter" />
        Exporter paquet sync (.json)
      </button>
      <ChoixFichier
        accept="application/json,.json"
        testId="label-importer-paquet-sync"
        inputTestId="input-importer-paquet-sync"
        disabled={occupe}
        onFichier={(fichier) => void importer(fichier)}
      >
        <Icone nom="importer" />
        Importer paquet sync (.json)
      </ChoixFichier>
    </div>
  );
}
