interface Window {
  quaivexHote?: { invoke(commande: string, args: Record<string, unknown>): Promise<string> };
}
