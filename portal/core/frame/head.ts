// The document head of the page on screen: title, description, social tags, robots and canonical address.
import { useEffect } from 'react';
import { settings } from '../config';
import { indexablePages } from './pages';

export interface PageMeta {
  /** Title text without the suffix; none gives "Vellora Web Portal". */
  title?: string | undefined;
  description?: string | undefined;
  /** The page's own address ("/dashboard"); the canonical link is the public address followed by it. */
  path?: string | undefined;
  /** Page id deciding the robots rule, or an explicit choice. */
  indexable: boolean;
}

export const defaultDocumentTitle = 'Vellora Web Portal';

export function documentTitle(title: string | undefined): string {
  return title ? `${title} - Vellora` : defaultDocumentTitle;
}

function metaTag(attribute: 'name' | 'property', key: string): HTMLMetaElement {
  let tag = document.head.querySelector<HTMLMetaElement>(`meta[${attribute}="${key}"]`);
  if (!tag) {
    tag = document.createElement('meta');
    tag.setAttribute(attribute, key);
    document.head.appendChild(tag);
  }
  return tag;
}

function setMeta(attribute: 'name' | 'property', key: string, content: string): void {
  metaTag(attribute, key).setAttribute('content', content);
}

export function applyPageMeta(meta: PageMeta): void {
  const title = documentTitle(meta.title);
  document.title = title;
  setMeta('property', 'og:title', title);
  setMeta('name', 'twitter:title', title);
  if (meta.description) {
    setMeta('name', 'description', meta.description);
    setMeta('property', 'og:description', meta.description);
    setMeta('name', 'twitter:description', meta.description);
  }
  setMeta('name', 'robots', meta.indexable ? 'index, follow' : 'noindex, nofollow');
  if (meta.path !== undefined) {
    const url = settings.publicPortalUrl + meta.path;
    let link = document.head.querySelector<HTMLLinkElement>('link[rel="canonical"]');
    if (!link) {
      link = document.createElement('link');
      link.rel = 'canonical';
      document.head.appendChild(link);
    }
    link.href = url;
    setMeta('property', 'og:url', url);
    setMeta('name', 'twitter:url', url);
  }
}

export function isIndexable(page: string): boolean {
  return indexablePages.has(page);
}

/**
 * Lets a page refine its head once it knows more (the IPO name, say). The frame has already set the head from
 * the page table when the page opened.
 */
export function usePageMeta(meta: PageMeta): void {
  const { title, description, path, indexable } = meta;
  useEffect(() => {
    applyPageMeta({ title, description, path, indexable });
  }, [title, description, path, indexable]);
}
