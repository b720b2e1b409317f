// The maker of the application, as shown on the help and about screens and on training certificates.

export const EDITEUR = {
  nom: 'KORVEL',
  slogan: 'Logiciels de gestion hors ligne pour les entreprises d’Afrique francophone',
  telephoneSupport: '+242 05 555 01 47',
  siteWeb: 'https://korvel.com',
  courriel: 'support@korvel.com',
  signataire: 'La Direction KORVEL',
  /** Who signs the training certificates. */
  signataireTitre: 'Le Directeur de la Formation',
  signataireNom: 'Armand-Désiré MOUKALA',
  logo: './medias/logos/korvel.svg',
} as const;
